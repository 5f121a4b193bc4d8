/*
 * Swaps the closing sentence of a reason for the caller's own, first trimming trailing spaces and
 * dots so the full stop is not doubled.
 */
#include "unread_logs_text.h"

namespace zorvel::cli {

std::string UnreadLogsText(std::string_view reason, std::string_view not_done) {
  constexpr std::string_view kReportEnding = "Отчет не создан.";
  if (reason.ends_with(kReportEnding)) reason.remove_suffix(kReportEnding.size());
  while (!reason.empty() && (reason.back() == ' ' || reason.back() == '.')) reason.remove_suffix(1);
  return std::string(reason) + ". " + std::string(not_done);
}

}  // namespace zorvel::cli
