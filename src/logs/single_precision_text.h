#pragma once
// Values the recorder keeps as 4-byte floats, shown as an engineer reads them:
// the shortest decimal that reads back as the same single-precision value
// (46.02, not the widened double's 46.020000457...). The window and zorvel-cli
// show such values through this one function, so both print the same digits.
#include <string>

namespace zorvel {

// `decimal_separator` stands in for the point ("46,02").
std::string SinglePrecisionText(float value, char decimal_separator);

}  // namespace zorvel
