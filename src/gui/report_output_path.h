#pragma once
// Where a report workbook is saved: the reports folder, the dump's name with
// ".xlsx" instead of its extension, and a number in brackets when that name is
// taken ("X.xlsx", "X (2).xlsx", "X (3).xlsx"...). No Qt here.
#include <filesystem>
#include <string>

namespace zorvel {

std::filesystem::path ReportOutputPath(const std::filesystem::path& reports_folder, const std::string& dump_name);

}  // namespace zorvel
