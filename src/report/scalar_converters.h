#pragma once
// The nine scalar field converters: a few bytes at an offset of the dump become
// one number or text written into one range.
#include <optional>
#include <string_view>

#include "base/result.h"
#include "report/layout_line.h"
#include "report/report_context.h"

namespace zorvel {

enum class ScalarType { kInt, kUShortInt, kShortInt, kChar, kUChar, kHex, kTime, kData, kFloat };

// "Int", "UShortInt", ... compared exactly; nullopt for any other keyword.
std::optional<ScalarType> ScalarTypeFromKeyword(std::string_view keyword);

// Largest read width of each type; a wider width in the layout is cut to it.
int MaxScalarWidth(ScalarType type);

// Converts line ctx.LineIndex() (already split as `line`). A line that fails the
// validity rule (empty sheet or cell column, offset at or beyond the end of the
// dump) is passed over; a written field advances the line index by one.
Result<void> ConvertScalarField(ReportContext& ctx, ScalarType type, const LayoutLine& line);

}  // namespace zorvel
