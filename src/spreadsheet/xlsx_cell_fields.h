#pragma once
// Fields of a template's page headers and title: "{Паспорт!B9}" stands for
// the text the report writes into cell B9 of sheet "Паспорт", so that every
// printed page and the file's properties say which crane and which reading
// the report is of. A field whose cell was not written reads "—". A group
// "[A|B]" is A where some field of A was written, else B: a dump that names
// no crane says so instead of heading every page "Кран — № —".
#include <string>
#include <string_view>

#include "base/result.h"
#include "spreadsheet/xlsx_written_cells.h"

namespace zorvel {

// A filled field is cut to this many characters: a page header holds 255.
inline constexpr std::size_t kMaxFieldCharacters = 40;

// `text` with its fields filled. `transform` turns each filled value into what
// goes into the text (escaping); plain text when null.
std::string FillCellFields(std::string_view text, const WrittenCells& cells,
                           std::string (*transform)(std::string_view) = nullptr);

// Fills the fields of the page headers and footers of a worksheet or chart
// sheet part in place (the part as text: a large worksheet is not parsed for
// this). The values are escaped for the header's "&" codes and for XML.
void FillPageHeaderFields(std::string& sheet_xml, const WrittenCells& cells);

}  // namespace zorvel
