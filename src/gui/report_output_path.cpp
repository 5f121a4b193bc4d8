#include "gui/report_output_path.h"

#include <system_error>

#include "base/utf8_path.h"

namespace zorvel {

std::filesystem::path ReportOutputPath(const std::filesystem::path& reports_folder, const std::string& dump_name) {
  std::string stem = PathToUtf8(PathFromUtf8(dump_name).stem());
  // A dump whose name is all extension (".rpk") or empty still gets a name.
  if (stem.empty() || stem == "." || stem == "..") stem = "Отчет";
  std::error_code ec;
  std::filesystem::path candidate = reports_folder / PathFromUtf8(stem + ".xlsx");
  for (int number = 2; std::filesystem::exists(candidate, ec); ++number) {
    candidate = reports_folder / PathFromUtf8(stem + " (" + std::to_string(number) + ").xlsx");
  }
  return candidate;
}

}  // namespace zorvel
