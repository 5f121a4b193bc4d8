/*
 * Splits the current layout line and passes control to one handler by its type keyword. Scalar
 * types are tried first and receive the line already split; the table and log exporters get only
 * ctx.
 */
#include "report/field_dispatch.h"

#include "report/cycle_table.h"
#include "report/layout_line.h"
#include "report/oper_exporters.h"
#include "report/scalar_converters.h"

namespace zorvel {

Result<void> HandleFieldLine(ReportContext& ctx) {
  const std::string& text = ctx.Lines()[static_cast<size_t>(ctx.LineIndex())];
  // The columns and the keyword are views into text, so it must stay alive until the handler
  // returns.
  LayoutLine line(text);
  Result<std::string_view> keyword = line.Text(3, "тип поля");
  if (!keyword.ok()) return keyword.error();
  if (std::optional<ScalarType> scalar = ScalarTypeFromKeyword(*keyword)) {
    return ConvertScalarField(ctx, *scalar, line);
  }
  if (*keyword == "AddrCycle") return ExportCycleTable(ctx);
  if (*keyword == "OperV5C") return ExportOperV5C(ctx);
  if (*keyword == "OperV5B") return ExportOperV5B(ctx);
  if (*keyword == "OperV3") return ExportOperV3(ctx);
  return Ok();
}

}  // namespace zorvel
