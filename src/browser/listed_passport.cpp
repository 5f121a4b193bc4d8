/*
 * Loads the passports of dumps one after another and copies four entries of each for the list.
 * Results go to the callback under the name that was asked for, so the receiver can match them to
 * its items.
 */
#include "browser/listed_passport.h"

#include "base/utf8_path.h"
#include "dump/dump_format.h"
#include "dump/dump_passport.h"

namespace zorvel {

ListedPassport ReadListedPassport(const std::filesystem::path& dump, const LocalDateTime& today) {
  ListedPassport listed;
  Result<PassportFields> fields = LoadPassportForFile(dump, today);
  // A failed load is reported like any other, with empty texts and `read` false.
  if (!fields) return listed;
  listed.crane = (*fields)[kCraneModelEntry];
  listed.serial = (*fields)[kCraneSerialEntry];
  listed.reading_date = (*fields)[kReadingDateEntry];
  listed.model = (*fields)[kModelEntry];
  listed.read = true;
  return listed;
}

void ReadListedPassports(const std::filesystem::path& folder, const std::vector<std::string>& names,
                         const std::function<void(const std::string& name, const ListedPassport&)>& each,
                         const StopToken& stop, const LocalDateTime& today) {
  for (const std::string& name : names) {
    // A stop takes effect between files; a passport being read is still finished and handed on.
    if (stop.requested()) return;
    each(name, ReadListedPassport(folder / PathFromUtf8(name), today));
  }
}

}  // namespace zorvel
