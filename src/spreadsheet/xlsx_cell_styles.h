#pragma once
// The template's cell formats (the cellXfs of its styles part), as far as
// writing typed values needs them: which cells are formatted as Text, which
// already show dates or times, and new cell formats that copy a template's
// format with a date or time number format in place of its own.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "base/result.h"
#include "base/typed_text.h"
#include "spreadsheet/xlsx_workbook_map.h"
#include "spreadsheet/xlsx_zip.h"

namespace zorvel {

// What a number format shows a number as.
enum class FormatShows : std::uint8_t { kNumber, kText, kDate, kTime, kElapsed, kDateTime };

// By the format code ("@", "dd.mm.yyyy", "[h]:mm:ss", "0.00"): its first
// section, quoted and escaped literals and colours left out.
FormatShows ClassifyFormatCode(std::string_view code);
// By a built-in format id (0..163) that no numFmt element redefines.
FormatShows ClassifyBuiltInFormat(int id);

class CellStyles {
 public:
  // Without a styles part every cell counts as General and no date format can
  // be added: date and time texts then stay texts.
  static Result<CellStyles> Read(ZipPackage& package, const WorkbookMap& map);

  // `style` is a cell's s attribute ("" or "0" for the default format).
  bool IsText(std::string_view style) const { return Shows(style) == FormatShows::kText; }
  FormatShows Shows(std::string_view style) const;

  // The style a value of `typed` takes in a cell of `style`: the cell's own
  // when it already shows that kind of value (a number always does), else a
  // copy of it with `typed.format`. Nothing when no such copy can be made: the
  // value then stays text.
  std::optional<std::string_view> StyleFor(std::string_view style, const TypedText& typed);

  // Puts the styles part back when formats were added.
  Result<void> Save(ZipPackage& package) const;
  bool changed() const { return !derived_.empty(); }

 private:
  int Index(std::string_view style) const;
  int FormatId(std::string_view code);

  std::string part_;
  std::unique_ptr<pugi::xml_document> document_;
  pugi::xml_node cell_formats_;
  pugi::xml_node number_formats_;
  std::vector<FormatShows> shows_;                      // by cell format index
  std::map<std::string, int, std::less<>> format_ids_;  // custom codes by id
  int next_format_id_ = 164;
  std::map<std::pair<int, std::string_view>, std::string> derived_;  // (base, code) -> new index
};

}  // namespace zorvel
