/*
 * Refuses a register entry that carries an overlong text. CheckStoredLengths gathers views of the
 * entry's texts, each with its limit and a label, then walks the list and turns the first one over
 * its limit into an error. Lengths are counted in bytes, and the entry itself is left unchanged.
 */
#include "register/stored_field_limits.h"

#include <string>
#include <string_view>
#include <vector>

namespace zorvel {

Result<void> CheckStoredLengths(const RegisterEntry& entry) {
  struct Field {
    std::string_view text;
    std::size_t limit;
    std::string name;
  };
  // A label ending in a comma closes its own clause, as the message goes on with the length.
  std::vector<Field> fields = {{entry.digest, kMaxStoredText, "хеш"},
                               {entry.file_kind, kMaxStoredText, "тип файла"},
                               {entry.reading_date, kMaxStoredText, "дата считывания"},
                               {entry.logs_error, kMaxStoredPath, "причина, по которой журналы не прочитаны,"},
                               {entry.damage, kMaxStoredPath, "причина повреждения"}};
  for (std::size_t e = 0; e < entry.passport.size(); ++e) {
    fields.push_back({entry.passport[e], kMaxStoredText, "поле паспорта " + std::to_string(e)});
  }
  for (const StoredCounter& counter : entry.counters) {
    fields.push_back({counter.name, kMaxStoredText, "название счетчика"});
    fields.push_back({counter.value.text, kMaxStoredText, "значение счетчика"});
  }
  for (const LogSummary& log : entry.logs) {
    // Pointers, not copies: the views kept in the list must point into the entry, which outlives
    // it.
    for (const std::string* text : {&log.title, &log.first_date, &log.last_date}) {
      fields.push_back({*text, kMaxStoredText, "описание журнала"});
    }
  }
  for (const Sighting& seen : entry.sightings) {
    fields.push_back({seen.path, kMaxStoredPath, "путь, где он встречался,"});
    for (const std::string* text : {&seen.first_seen, &seen.last_seen, &seen.computer, &seen.user, &seen.zone}) {
      fields.push_back({*text, kMaxStoredText, "отметка о том, где и когда он встречался,"});
    }
  }
  for (const Field& field : fields) {
    if (field.text.size() <= field.limit) continue;
    // The digest may itself be the overlong field: one of 2000 bytes is shown as its first 64 and
    // an ellipsis.
    const std::string dump = entry.digest.size() <= kMaxStoredText ? entry.digest : entry.digest.substr(0, 64) + "…";
    return Error{"Дамп " + dump + " не сохранен: " + field.name + " длиной " + std::to_string(field.text.size()) +
                 " байт, а ZORVEL хранит не больше " + std::to_string(field.limit) +
                 "; такой текст не мог прийти из дампа"};
  }
  return Ok();
}

}  // namespace zorvel
