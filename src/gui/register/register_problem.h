#pragma once
// What the "Краны" view tells an engineer when the register fails: what
// failed, in which register, and what to do, in words of its own; the
// register's message as it came (libpq's text, in the system's language,
// with the socket or address it tried) is kept for the details only. Read
// from that message: the register reports its failures as text.
#include <QString>
#include <string_view>

namespace zorvel {

struct RegisterProblem {
  // What failed and in which register, one sentence.
  QString what;
  // What the engineer can do about it.
  QString advice;
  // The register's own message, for the details.
  QString details;
  // The server could not be reached (down, restarting, no network, no
  // answer): the view tries again by itself. Any other failure stays until
  // the engineer changes something.
  bool unreachable = false;
};

// `message`: the register's error; `shown_register`: the register as the
// window names it (ShownRegisterTarget); `server`: whether it is on a
// PostgreSQL server rather than in a file.
RegisterProblem DescribeRegisterProblem(std::string_view message, const QString& shown_register, bool server);

}  // namespace zorvel
