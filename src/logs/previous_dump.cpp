/*
 * Picks, out of one folder, the dump of the same recorder with the latest reading date strictly
 * before that of the given dump. The given dump's own passport is read first, since its date and
 * recorder are what each candidate is held against. One pass over the folder then keeps the best
 * match so far.
 */
#include "logs/previous_dump.h"

#include <system_error>
#include <tuple>

#include "base/utf8_path.h"
#include "dump/dump_passport.h"
#include "logs/dump_compare.h"

namespace zorvel {
namespace {

// Compares from the year down, so 31.12 of one year sorts before 01.01 of the next. The tuple
// holds references and must not outlive `t`.
auto Ordered(const LocalDateTime& t) { return std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second); }

}  // namespace

std::optional<std::filesystem::path> FindPreviousDump(const std::filesystem::path& dump,
                                                      const std::filesystem::path& folder, const LocalDateTime& today,
                                                      const StopToken& stop) {
  Result<PassportFields> own = LoadPassportForFile(dump, today);
  if (!own) return std::nullopt;
  const std::optional<LocalDateTime> own_date = ParseDateTime((*own)[kReadingDateEntry]);
  if (!own_date) return std::nullopt;
  // A dump that does not name its recorder has no previous reading to find.
  if (!RecorderSerialKnown((*own)[kDeviceSerialEntry])) return std::nullopt;

  std::optional<std::filesystem::path> best;
  LocalDateTime best_date;
  std::error_code ec;
  std::filesystem::directory_iterator entries(folder, ec);
  if (ec) return std::nullopt;
  for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    // A stop or a listing error ends the search with the best match so far, not with none.
    if (ec || stop.requested()) break;
    const std::filesystem::path& path = it->path();
    if (KindOfFile(PathToUtf8(path.filename())) == DumpKind::kOther) continue;
    // Compares the files themselves, so another spelling of the dump's path is still recognised.
    if (std::filesystem::equivalent(path, dump, ec)) continue;
    if (!it->is_regular_file(ec)) continue;
    Result<PassportFields> passport = LoadPassportForFile(path, today);
    if (!passport || !SameRecorder(*own, *passport)) continue;
    const std::optional<LocalDateTime> date = ParseDateTime((*passport)[kReadingDateEntry]);
    if (!date || !(Ordered(*date) < Ordered(*own_date))) continue;
    // Equal dates: the first name in order, whatever order the folder lists.
    if (!best || Ordered(best_date) < Ordered(*date) || (Ordered(best_date) == Ordered(*date) && path < *best)) {
      best = path;
      best_date = *date;
    }
  }
  return best;
}

}  // namespace zorvel
