#pragma once
// Why a dump's logs could not be read, for a command that makes no report.
#include <string>
#include <string_view>

namespace zorvel::cli {

// The logs are read by a report's conversion run, whose reasons end in
// "Отчет не создан."; `logs` and `compare` make no report and end the reason
// with what they did not do instead (`not_done`, "Журналы дампа не прочитаны.").
std::string UnreadLogsText(std::string_view reason, std::string_view not_done);

}  // namespace zorvel::cli
