#pragma once
// Finds the types that two headers of the tree define under one name. Two
// definitions of zorvel::X with different members link without a word and
// break the one-definition rule: code of one reads objects of the other's
// layout.
#include <filesystem>
#include <string>
#include <vector>

namespace zorvel::layering {

// "MonthCount: src/gui/logs/log_chart_data.h, src/protocol/visit_protocol.h"
// for each name defined at namespace level (not indented) in more than one
// header below src/.
std::vector<std::string> TypesDefinedTwice(const std::filesystem::path& root);

}  // namespace zorvel::layering
