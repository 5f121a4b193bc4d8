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

// `message`: the register's error; `target`: the register's setting (a
// file or a connection string), named in the words as the window shows it.
RegisterProblem DescribeRegisterProblem(std::string_view message, std::string_view target);

}  // namespace zorvel
