#pragma once
// Helpers of the .xlsx tests: building archives part by part, a small but
// complete workbook to vary one part of, checking an archive's integrity, and
// reading a workbook back through openpyxl (an independent reader).
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zorvel::xlsx_test {

using Parts = std::vector<std::pair<std::string, std::string>>;

void WriteZip(const std::filesystem::path& path, const Parts& parts);
// Every entry read whole (CRC checked) and, for XML parts, parsed; failures are
// test failures. Parts by name.
std::map<std::string, std::string> ReadCheckedZip(const std::filesystem::path& path);

// A workbook of worksheets named "S1", "S2", ... with the given parts, two cell
// styles (1: bold, 2: number format "0.000"), and, when `calc_chain` is not
// empty, a calculation chain part with that content (its <c> elements).
Parts MinimalWorkbook(const std::vector<std::string>& sheet_parts, const std::string& calc_chain = {});
// A worksheet part with the given <sheetData> content, after `before_data`.
std::string SheetPart(const std::string& sheet_data, const std::string& before_data = {});

// Lines printed by read_xlsx.py for each workbook (one interpreter start for
// all); empty sets when openpyxl could not read them (the failure is reported).
std::vector<std::set<std::string>> ReadWithOpenpyxl(const std::vector<std::filesystem::path>& paths);

// Each expected line must be there, no line may contain an absent text; on a
// miss the whole readout is shown.
void ExpectLines(const std::set<std::string>& lines, const std::vector<std::string>& expected,
                 const std::vector<std::string>& absent = {}, const std::string& context = {});

}  // namespace zorvel::xlsx_test
