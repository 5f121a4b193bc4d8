#include "gui/report_output_path.h"

#include <system_error>

namespace zorvel {

std::filesystem::path ReportOutputPath(const std::filesystem::path& reports_folder, const std::string& dump_name) {
  std::string stem = std::filesystem::path(dump_name).stem().string();
  // A dump whose name is all extension (".rpk") or empty still gets a name.
  if (stem.empty() || stem == "." || stem == "..") stem = "Отчет";
  std::error_code ec;
  std::filesystem::path candidate = reports_folder / (stem + ".xlsx");
  for (int number = 2; std::filesystem::exists(candidate, ec); ++number) {
    candidate = reports_folder / (stem + " (" + std::to_string(number) + ").xlsx");
  }
  return candidate;
}

}  // namespace zorvel
