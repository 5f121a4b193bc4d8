#include "log_value_json.h"

#include <cmath>

#include "json_string.h"

namespace zorvel::cli {

std::string JsonLogValue(const LogValue& value, char separator) {
  if (value.empty()) return "null";
  if (value.kind == LogValueKind::kNumber) {
    if (!std::isfinite(value.number)) return "null";
    std::string number = value.text;
    for (char& c : number) {
      if (c == separator) c = '.';
    }
    return number;
  }
  return JsonString(value.text);
}

}  // namespace zorvel::cli
