#pragma once
// The JSON the commands print: values built with nlohmann::ordered_json (an
// object keeps its members in the order they were added), written on one line
// with ", " and ": " between items, as the commands have always printed them.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zorvel::cli {

using Json = nlohmann::ordered_json;

// A number written exactly as `text` spells it ("12.50", "1e+05"), so that a
// log's value keeps the digits the report shows. It is held as a binary
// value, the one kind JSON text has no use for, which JsonLine writes
// verbatim; `text` must be a JSON number.
Json VerbatimNumber(std::string_view text);

// Adds a member to `object` even when one of that name is there already: the
// columns of a log may share a heading, and each keeps its value.
void AppendMember(Json& object, std::string key, Json value);

// `value` as one line of JSON with its line end. Strings are escaped by
// nlohmann after each byte that is not UTF-8 (a file name can hold any bytes)
// became U+FFFD, so the line is always valid UTF-8; the controls a terminal
// acts on that JSON lets through raw (DEL, and the C1 range that cp1251's
// undefined byte decodes to) are escaped as well.
std::string JsonLine(const Json& value);

}  // namespace zorvel::cli
