#pragma once
// Records of a log as text a spreadsheet pastes cell by cell: what the logs
// tab copies and what `zorvel-cli logs --tsv` prints, so the two never differ.
#include <cstddef>
#include <span>
#include <string>

#include "logs/dump_logs.h"

namespace zorvel {

// A line of the column names, then one line per record in the order given,
// fields separated by tabs, every line ending in '\n'. Tabs, line breaks and
// other control characters inside a field become spaces: a field can neither
// split a record nor act on a terminal.
std::string TabSeparatedRecords(const LogTable& table, std::span<const std::size_t> records);

// The same for every record of the table, in its order.
std::string TabSeparatedRecords(const LogTable& table);

}  // namespace zorvel
