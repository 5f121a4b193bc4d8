#pragma once
// A value of a dump's log as JSON writes it.
#include "json_output.h"
#include "logs/dump_logs.h"

namespace zorvel::cli {

// A number as a JSON number (its shown text with a point for `separator`),
// a text, a date or a time as a string of its shown text, nothing as null.
Json JsonLogValue(const LogValue& value, char separator);

}  // namespace zorvel::cli
