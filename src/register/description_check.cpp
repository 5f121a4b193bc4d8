#include "register/description_check.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>

#include "base/local_time.h"
#include "register/dump_description.h"

namespace zorvel {
namespace {

// Dumps unpacked at a time: a register of thousands never holds them all.
constexpr std::size_t kBatch = 32;

std::optional<LocalDateTime> ParseSightingTime(const std::string& text) {
  LocalDateTime t;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                  &t.second) != 6) {
    return std::nullopt;
  }
  return t;
}

// The time it was first seen: what its describing computer's clock said.
std::optional<LocalDateTime> FirstSeen(const RegisterEntry& entry) {
  std::optional<std::string> earliest;
  for (const Sighting& s : entry.sightings) {
    if (!earliest || s.first_seen < *earliest) earliest = s.first_seen;
  }
  return earliest ? ParseSightingTime(*earliest) : std::nullopt;
}

bool SameCounters(const std::vector<StoredCounter>& a, const std::vector<StoredCounter>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const StoredCounter& x, const StoredCounter& y) {
    return x.name == y.name && x.value.kind == y.value.kind && x.value.text == y.value.text;
  });
}

// What of `stored` the bytes no longer give; "" when all of it.
std::string Difference(const RegisterEntry& stored, const RegisterEntry& fresh) {
  if (stored.recognised != fresh.recognised) return "распознавание модели";
  if (stored.logs_error != fresh.logs_error) return "ошибка чтения журналов";
  if (stored.logs != fresh.logs) return "журналы";
  if (!SameCounters(stored.counters, fresh.counters)) return "счетчики";
  return {};
}

}  // namespace

Result<std::vector<DescriptionDifference>> DescriptionsDifferingFromTheirBytes(DumpRegister& reg,
                                                                               const StopToken& stop) {
  Result<std::vector<std::string>> digests = reg.Digests();
  if (!digests) return digests.error();
  std::vector<DescriptionDifference> differences;
  const std::span<const std::string> all(*digests);
  for (std::size_t first = 0; first < all.size(); first += kBatch) {
    if (stop.requested()) return Error{"Проверка реестра " + reg.name() + " прервана"};
    const std::span<const std::string> batch = all.subspan(first, std::min(kBatch, all.size() - first));
    Result<std::vector<RegisterEntry>> entries = reg.Entries(batch);
    if (!entries) {
      // A dump that does not unpack is check's damage, named there: the
      // others of its batch are taken one by one. Every one failing is the
      // register's own failure.
      entries = std::vector<RegisterEntry>();
      std::optional<Error> failed;
      for (const std::string& digest : batch) {
        Result<std::vector<RegisterEntry>> one = reg.Entries(std::span<const std::string>(&digest, 1));
        if (one) {
          entries->insert(entries->end(), one->begin(), one->end());
        } else if (!failed) {
          failed = one.error();
        }
      }
      if (entries->empty() && failed) return *failed;
    }
    for (const RegisterEntry& stored : *entries) {
      if (stored.describer != kDescriberVersion) continue;
      const std::optional<LocalDateTime> seen = FirstSeen(stored);
      if (!seen || !ParseDateTime(stored.passport[kReadingDateEntry])) continue;
      const RegisterEntry fresh = DescribeDump("dump" + stored.file_kind, stored.bytes, stored.digest, *seen);
      std::string what = Difference(stored, fresh);
      if (!what.empty()) differences.push_back({stored.visit, stored.digest, std::move(what)});
    }
  }
  std::sort(differences.begin(), differences.end(),
            [](const DescriptionDifference& a, const DescriptionDifference& b) { return a.visit < b.visit; });
  return differences;
}

}  // namespace zorvel
