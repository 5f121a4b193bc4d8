#pragma once
// Making the visit protocol of a reading: the previous reading found, the two
// compared, and the protocol written as a PDF. The window's "Протокол
// посещения…" and `zorvel-cli protocol` both run it.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/output_target.h"
#include "base/stop_token.h"
#include "dump/dump_format.h"
#include "protocol/visit_protocol.h"
#include "workspace/data_locations.h"

namespace zorvel {

// The register's previous reading of the recorder a passport names, written
// out as a dump file the comparison can read; none when the register has no
// earlier reading of it (or is not at hand). Given by a front end that has a
// register open.
using PreviousFromRegister = std::function<std::optional<std::filesystem::path>(const PassportFields& reading)>;

struct ProtocolRequest {
  std::filesystem::path dump;
  // The previous reading; empty: the register's (if `from_register` is
  // given), else the one the folder of `dump` holds.
  std::filesystem::path previous;
  std::filesystem::path output;  // the PDF
  PreviousFromRegister from_register;
};

struct ProtocolOutcome {
  bool ok = false;
  // What failed, naming the file; empty when the protocol was written.
  std::string message;
  VisitProtocol protocol;
  int pages = 0;
};

// `untouchable`: what the PDF may not replace.
ProtocolOutcome MakeVisitProtocol(const ProtocolRequest& request, const DataLocations& locations,
                                  char decimal_separator, const ProtectedFiles& untouchable,
                                  const StopToken& stop = {});

}  // namespace zorvel
