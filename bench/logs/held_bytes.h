#pragma once
// How much memory a dump's logs hold once read: what the logs tab keeps for
// as long as a dump is shown. Counts the heap blocks of the texts, not the
// allocator's own overhead.
#include <cstddef>
#include <string>

#include "logs/dump_logs.h"

namespace zorvel::bench {

inline std::size_t HeldBytes(const std::string& text) {
  // A short text lives inside the string itself.
  return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

inline std::size_t HeldBytes(const DumpLogs& logs) {
  std::size_t bytes = sizeof logs;
  for (const LogTable& table : logs.logs) {
    bytes += sizeof table + table.cells.capacity() * sizeof(LogValue);
    for (const LogValue& value : table.cells) bytes += HeldBytes(value.text);
    for (const std::string& name : table.columns) bytes += sizeof name + HeldBytes(name);
  }
  for (const ScalarField& field : logs.fields) {
    bytes += sizeof field + HeldBytes(field.value.text) + HeldBytes(field.name);
  }
  return bytes;
}

}  // namespace zorvel::bench
