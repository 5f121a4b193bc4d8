#pragma once
// The scalar field lines of a layout: the value a line reads (records/
// scalar_values.h), scaled and framed as the line says, written into one range.
#include <optional>
#include <string_view>

#include "base/result.h"
#include "records/scalar_values.h"
#include "report/layout_line.h"
#include "report/report_context.h"

namespace zorvel {

// Converts line ctx.LineIndex() (already split as `line`). A line that fails the
// validity rule (empty sheet or cell column, offset at or beyond the end of the
// dump) is passed over; a written field advances the line index by one.
Result<void> ConvertScalarField(ReportContext& ctx, ScalarType type, const LayoutLine& line);

}  // namespace zorvel
