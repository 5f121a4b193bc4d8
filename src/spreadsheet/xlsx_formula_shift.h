#pragma once
// Moving a formula to another cell, as copying it would: the relative parts of
// its A1 references shift, "$"-fixed parts stay. Needed when the cell that
// carries a shared formula's text is overwritten and the cells sharing it must
// get formulas of their own.
#include <optional>
#include <string>
#include <string_view>

namespace zorvel {

// `formula` is plain text (no XML escapes). Nothing when a moved reference
// would leave the sheet.
std::optional<std::string> ShiftFormula(std::string_view formula, int rows, int columns);

}  // namespace zorvel
