#pragma once
// The package properties of a finished report: made by this program (not by
// whatever application built the template), at the time the report was made,
// with a title that names the crane and the reading.
#include <string>
#include <string_view>

#include "base/result.h"
#include "spreadsheet/xlsx_workbook_map.h"
#include "spreadsheet/xlsx_written_cells.h"
#include "spreadsheet/xlsx_zip.h"

namespace zorvel {

// "2024-04-16T12:04:00Z": the present moment in the form of the properties.
std::string PropertiesTimestampNow();

// The title's fields filled (xlsx_cell_fields.h), created and modified set to
// `timestamp`; the application named as "ZORVEL" with its version.
Result<void> StampDocumentProperties(ZipPackage& package, const WorkbookMap& map, const WrittenCells& cells,
                                     std::string_view timestamp);

}  // namespace zorvel
