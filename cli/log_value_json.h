#pragma once
// A dump's log as JSON writes it: one value, and one log whole.
#include <string_view>

#include "json_output.h"
#include "logs/dump_logs.h"

namespace zorvel::cli {

// A number as a JSON number (its shown text with a point for `separator`),
// a text, a date or a time as a string of its shown text, nothing as null.
Json JsonLogValue(const LogValue& value, char separator);

// {"dump", "sheet", "columns", "rows"}: every record of `table` as a list of
// its values, the document `logs --sheet --json` prints.
Json LogRecordsJson(std::string_view dump, const LogTable& table, char separator);

}  // namespace zorvel::cli
