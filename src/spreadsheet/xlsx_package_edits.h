#pragma once
// Edits to the workbook's small parts that follow from rewriting sheets.
#include <map>
#include <string>

#include "base/result.h"
#include "spreadsheet/xlsx_sheet_writes.h"
#include "spreadsheet/xlsx_workbook_map.h"
#include "spreadsheet/xlsx_zip.h"

namespace zorvel {

// Whether the calculation chain lists a written cell, that is a cell that may
// no longer hold a formula. Written sheets by their sheetId.
Result<bool> CalcChainNamesWrittenCells(ZipPackage& package, const std::string& calc_chain_part,
                                        const std::map<std::string, const SheetWrites*>& written);

// Removes the calculation chain with its content type and relationship; the
// spreadsheet application rebuilds it, while a stale one makes it repair the
// file.
Result<void> DropCalcChain(ZipPackage& package, const WorkbookMap& map);

// Formulas of the template that depend on written cells hold stale values until
// recalculated: have the workbook recalculated when it is opened.
Result<void> RequestRecalculationOnLoad(ZipPackage& package, const WorkbookMap& map);

}  // namespace zorvel
