#include "log_value_json.h"

#include <cmath>
#include <string>

namespace zorvel::cli {

Json JsonLogValue(const LogValue& value, char separator) {
  if (value.empty()) return nullptr;
  if (value.kind == LogValueKind::kNumber) {
    if (!std::isfinite(value.number)) return nullptr;
    std::string number = value.text;
    for (char& c : number) {
      if (c == separator) c = '.';
    }
    return VerbatimNumber(number);
  }
  return value.text;
}

}  // namespace zorvel::cli
