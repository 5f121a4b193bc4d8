#pragma once
// Where a workbook's parts are: found the way the package format says, through
// the package relationships, the workbook part and its relationships, never by
// guessing file names.
#include <string>
#include <vector>

#include "base/result.h"
#include "spreadsheet/xlsx_zip.h"

namespace zorvel {

struct WorksheetPart {
  std::string part;      // "xl/worksheets/sheet1.xml"
  std::string name;      // the tab's caption
  std::string sheet_id;  // sheetId, the sheet's number in the calculation chain
};

struct WorkbookMap {
  std::string workbook_part;
  // The worksheets in tab order; chart sheets are not worksheets and are left
  // out, as the spreadsheet application's Worksheets collection does.
  std::vector<WorksheetPart> worksheets;
  std::string calc_chain_part;      // empty when the workbook has none
  std::string styles_part;          // empty when the workbook has none
  std::string shared_strings_part;  // empty when the workbook has none
  // Chart sheets, and the charts drawn on any sheet.
  std::vector<std::string> chartsheet_parts;
  std::vector<std::string> chart_parts;
  // The package's core and extended (application) properties; empty when none.
  std::string core_properties_part;
  std::string app_properties_part;
  // Dates count days from 1904 rather than 1900 (workbookPr date1904).
  bool date1904 = false;
};

Result<WorkbookMap> ReadWorkbookMap(ZipPackage& package);

}  // namespace zorvel
