// The register's behaviour, the same table of cases on both engines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/computer_identity.h"
#include "base/utf8_path.h"
#include "command_run.h"
#include "register/dump_compression.h"
#include "register/dump_contents.h"
#include "register/dump_description.h"
#include "register/dump_digest.h"
#include "register/dump_import.h"
#include "register/postgres_connection.h"
#include "register/register_copy.h"
#include "register/sqlite_connection.h"
#include "register_fixture.h"
#include "sample_dumps.h"

namespace zorvel::test {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) { return ReadText(path); }

// Binary mode matters: in text mode Windows would write each newline byte as two, changing the
// length and the digest. The stream closes on return, so the file is complete when an import reads
// it.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The bundled pairs: two readings of one crane each.
const fs::path kOlder = kSamplesFolder / PathFromUtf8("КС-35714 №17986 14.09.2023 16-05.rpk");
// The later reading of the same crane. The tests count on this order of dates, both for the order
// of visits and for which dump is stored against which.
const fs::path kNewer = kSamplesFolder / PathFromUtf8("КС-35714 №17986 29.09.2023 16-05.rpk");

TEST_P(RegisterTest, TheSamplesGiveOneCranePerPairWithItsReadingsInDateOrder) {
  auto reg = Open();
  ASSERT_TRUE(reg);
  // A folder is given instead of files, so the import has to gather the dumps in it. The count
  // below holds while the folder and SampleDumps() name the same files.
  const fs::path samples[] = {kSamplesFolder};
  Result<ImportSummary> imported = ImportDumps(*reg, samples, ProgramLocations());
  ASSERT_TRUE(imported.ok()) << imported.error().message;
  EXPECT_EQ(imported->added, SampleDumps().size());
  // No two samples share their bytes; a duplicate would be counted here instead of under added.
  EXPECT_EQ(imported->known, 0u);
  EXPECT_TRUE(imported->refused.empty());
  EXPECT_TRUE(imported->unrecognised.empty());

  Result<std::vector<CraneSummary>> cranes = reg->Cranes();
  ASSERT_TRUE(cranes.ok()) << cranes.error().message;
  std::map<std::string, std::int64_t> readings;
  // Keyed by model and serial together. A crane missing from the list reads as 0 below, which
  // fails the comparison instead of stopping the test.
  for (const CraneSummary& crane : *cranes) readings[crane.crane_model + " №" + crane.serial] = crane.readings;
  EXPECT_EQ(readings["КС-35714 №17986"], 2);
  EXPECT_EQ(readings["КС-45717 №00001096"], 2);
  EXPECT_EQ(readings["КС-54711 №6488"], 2);
  const auto crane =
      std::find_if(cranes->begin(), cranes->end(), [](const CraneSummary& c) { return c.serial == "17986"; });
  // Asserted, not expected, because the iterator is dereferenced on the next line.
  ASSERT_NE(crane, cranes->end());
  EXPECT_EQ(crane->last_reading.substr(0, 10), "2023-09-29");
  // Added newer first (the names sort "16.04" before "27.03"): still the newer.
  const auto later_first =
      std::find_if(cranes->begin(), cranes->end(), [](const CraneSummary& c) { return c.serial == "6488"; });
  ASSERT_NE(later_first, cranes->end());
  EXPECT_EQ(later_first->last_reading.substr(0, 10), "2024-04-16");
  // The recorder's number serves as a search key below, so it must not be empty.
  EXPECT_FALSE(crane->recorder.empty());

  // By the crane's serial, by "model №serial" in another letter case, by the
  // recorder: the same two readings, the older first.
  for (const std::string& key : {std::string("17986"), std::string("кс-35714 №17986"), crane->recorder}) {
    // The key in lower case is Cyrillic, so the search has to fold more than ASCII letters;
    // SQLite's built-in lower(), for one, would leave them as they are.
    Result<std::vector<RegisterEntry>> visits = reg->Visits(key);
    ASSERT_TRUE(visits.ok()) << visits.error().message;
    ASSERT_EQ(visits->size(), 2u) << key;
    // The dates are text with the year first, so comparing them as strings compares them in time.
    EXPECT_LT((*visits)[0].reading_date, (*visits)[1].reading_date);
    EXPECT_EQ((*visits)[0].digest, DumpDigest(Bytes(kOlder)));
    EXPECT_EQ((*visits)[1].digest, DumpDigest(Bytes(kNewer)));
    for (const RegisterEntry& visit : *visits) {
      EXPECT_TRUE(visit.recognised);
      EXPECT_EQ(visit.crane_serial(), "17986");
      EXPECT_FALSE(visit.counters.empty());
      EXPECT_FALSE(visit.logs.empty());
      EXPECT_TRUE(visit.logs_error.empty()) << visit.logs_error;
      EXPECT_TRUE(visit.bytes.empty());  // listings leave the bytes in the register
      ASSERT_EQ(visit.sightings.size(), 1u);
    }
  }
  // What was stored is what the logs tab reads from the file.
  Result<DumpLogs> logs = ReadDumpLogsOfFile(kNewer, ',');
  ASSERT_TRUE(logs.ok());
  // Visits come oldest first, so back() is the reading of kNewer. The entry is copied out because
  // the list it sits in is gone at the end of the statement.
  const RegisterEntry newer = reg->Visits("17986")->back();
  // The sizes must agree before the loop uses one index for both lists.
  ASSERT_EQ(newer.logs.size(), logs->logs.size());
  for (std::size_t i = 0; i < logs->logs.size(); ++i) {
    EXPECT_EQ(newer.logs[i].title, logs->logs[i].title);
    // row_count() is cast to the signed type the register keeps, so that both sides compare as the
    // same type.
    EXPECT_EQ(newer.logs[i].records, static_cast<std::int64_t>(logs->logs[i].row_count()));
  }
  EXPECT_EQ(newer.passport, logs->passport);
}

TEST_P(RegisterTest, TheSameBytesTwiceAreOneDumpSeenInTwoPlacesAndComeBackByteIdentical) {
  auto reg = Open();
  ASSERT_TRUE(reg);
  // Another folder and another file name, so only the content can tell that this is the same dump.
  const fs::path copy = folder_.path() / "elsewhere" / "renamed.rpk";
  fs::create_directories(copy.parent_path());
  fs::copy_file(kOlder, copy);
  const fs::path first[] = {kOlder};
  // One path is new and one was imported before. Both files count as known, yet only one sighting
  // is added: two paths in the end, not three.
  const fs::path second[] = {copy, kOlder};
  ASSERT_TRUE(ImportDumps(*reg, first, ProgramLocations()).ok());
  Result<ImportSummary> again = ImportDumps(*reg, second, ProgramLocations());
  ASSERT_TRUE(again.ok()) << again.error().message;
  EXPECT_EQ(again->added, 0u);
  EXPECT_EQ(again->known, 2u);
  ASSERT_EQ(reg->Digests()->size(), 1u);

  const std::string digest = DumpDigest(Bytes(kOlder));
  // The visit number is turned into text because Find() takes all three kinds of name through one
  // string.
  const std::string visit = std::to_string(reg->Visits("17986")->front().visit);
  // By the whole digest, a start of it in capitals, and the visit number.
  std::string start = digest.substr(0, 10);
  // Only the letters a to f change; digits pass through toupper as they are. Find() has to match a
  // start of the digest whatever its case.
  std::transform(start.begin(), start.end(), start.begin(), ::toupper);
  for (const std::string& name : {digest, start, visit}) {
    Result<std::optional<RegisterEntry>> found = reg->Find(name);
    ASSERT_TRUE(found.ok()) << found.error().message;
    ASSERT_TRUE(found->has_value()) << name;
    // Compared inside EXPECT_TRUE, so a failure prints the name used and not two whole dump
    // images.
    EXPECT_TRUE((*found)->bytes == Bytes(kOlder)) << name;
    // A set, because the order of sightings is not part of what is tested.
    std::set<std::string> paths;
    for (const Sighting& s : (*found)->sightings) paths.insert(s.path);
    EXPECT_EQ(paths, (std::set<std::string>{PathToUtf8(kOlder), PathToUtf8(copy)}));
  }
  // A name that fits nothing gives a successful result holding no entry, not an error. The first
  // has the form of a digest's start, the second that of a visit number beyond the single one
  // stored.
  EXPECT_FALSE(reg->Find("ffffffffff")->has_value());
  EXPECT_FALSE(reg->Find("99999")->has_value());
}

TEST_P(RegisterTest, ASightingWidensItsFirstAndLastSeen) {
  auto reg = Open();
  ASSERT_TRUE(reg);
  // The fixed time puts the first sighting at 2024-05-01 10:00:00, between the two added below, so
  // each of them has to widen one end.
  RegisterEntry entry = DescribeDump(kOlder, Bytes(kOlder), {2024, 5, 1, 10, 0, 0});
  ASSERT_EQ(reg->Add(entry).value(), AddOutcome::kNew);
  // Seen earlier (a copied register) and later (a new import) at the same path.
  entry.sightings = {{PathToUtf8(kOlder), "2024-01-01 00:00:00", "2024-01-02 00:00:00"},
                     {PathToUtf8(kOlder), "2024-06-01 00:00:00", "2024-07-01 00:00:00"}};
  // The outcome is still kKnown though the sightings change. Three spans for one path fold into
  // one row: the earliest start, 2024-01-01, and the latest end, 2024-07-01.
  ASSERT_EQ(reg->Add(entry).value(), AddOutcome::kKnown);
  const RegisterEntry stored = reg->Find(entry.digest)->value();
  ASSERT_EQ(stored.sightings.size(), 1u);
  EXPECT_EQ(stored.sightings[0].first_seen, "2024-01-01 00:00:00");
  EXPECT_EQ(stored.sightings[0].last_seen, "2024-07-01 00:00:00");
}

// A team's register gathers readings of several laptops: each sighting names
// the computer and user that saw the dump and the zone of its times.
TEST_P(RegisterTest, ASightingNamesTheComputerUserAndZoneThatSawIt) {
  auto reg = Open();
  ASSERT_TRUE(reg);
  // The Cyrillic name is converted from UTF-8 explicitly, so it doesn't depend on the system's
  // code page.
  const fs::path copy = folder_.path() / PathFromUtf8("копия.rpk");
  fs::copy_file(kOlder, copy);
  const fs::path first[] = {kOlder};
  ASSERT_TRUE(ImportDumps(*reg, first, ProgramLocations()).ok());
  // Known already: only where it was seen.
  ASSERT_TRUE(ImportDumpFile(*reg, copy, ProgramLocations()).ok());
  const RegisterEntry stored = reg->Find(DumpDigest(Bytes(kOlder)))->value();
  // One sighting comes from ImportDumps and one from ImportDumpFile, so the loop checks that both
  // ways of importing name the computer.
  ASSERT_EQ(stored.sightings.size(), 2u);
  const ComputerIdentity here = ThisComputer();
  for (const Sighting& seen : stored.sightings) {
    EXPECT_EQ(seen.computer, here.computer);
    EXPECT_EQ(seen.user, here.user);
    // The offset is that of the moment of seeing, not of the reading: a September dump imported in
    // winter carries the winter offset.
    EXPECT_EQ(seen.zone, UtcOffsetText(std::time(nullptr)));
  }
}

// A counter the recorder keeps as a 4-byte float is stored and listed as the
// comparison shows it (46,02), also from a register filled when the report's
// widened digits (46,0200004577637) were stored.
TEST_P(RegisterTest, FloatCountersAreListedInTheirShortestForm) {
  auto reg = Open();
  ASSERT_TRUE(reg);
  const fs::path files[] = {kOlder};
  ASSERT_TRUE(ImportDumps(*reg, files, ProgramLocations()).ok());
  // Used twice, to find the counter in the entry and in the WHERE clause of the update, so it must
  // match the stored name exactly.
  const std::string name = "Наибольший поднятый груз, т";
  // Reads the register anew at each call, so the second call sees the update made behind it. A
  // missing counter gives "(none)", which fails with a readable text.
  auto stored = [&]() -> std::string {
    const std::vector<RegisterEntry> visits = reg->Visits("17986").value();
    for (const StoredCounter& c : visits.front().counters) {
      if (c.name == name) return c.value.text;
    }
    return "(none)";
  };
  EXPECT_EQ(stored(), "46,02");
  std::unique_ptr<SqlConnection> raw = Raw();
  ASSERT_TRUE(raw);
  // In the order of the statement's marks: the number, its shown text, the counter's name. The
  // last is a view into `name`, which has to outlive the call.
  const SqlValue widened[] = {46.0200004577637, std::string_view("46,0200004577637"), std::string_view(name)};
  ASSERT_TRUE(raw->Execute("UPDATE counters SET value = ?, shown = ? WHERE name = ?", widened).ok());
  // The row still holds the long digits, so the shortening has to happen on reading.
  // 46.0200004577637 is the 4-byte float nearest 46.02 widened to a double, and 46,02 is the
  // shortest text that leads back to that float.
  EXPECT_EQ(stored(), "46,02");
}

TEST_P(RegisterTest, ADumpNoModelRecognisesIsKeptWithItsPathAndNoIdentity) {
  auto reg = Open();
  ASSERT_TRUE(reg);
  // The full length of a dump image, so the file is taken in though no model recognises it. A file
  // of a few bytes is refused instead, as the test with several workers shows.
  std::string bytes(kDumpImageSize, '\0');
  // A fixed pattern, the same on every run: byte 1 is 7919 >> 3 = 989, cut to 221; byte 2 is 15838
  // >> 3 = 1979, cut to 187.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
  const fs::path file = folder_.path() / "unknown.sai";
  WriteBytes(file, bytes);
  const fs::path files[] = {file};
  Result<ImportSummary> imported = ImportDumps(*reg, files, ProgramLocations());
  ASSERT_TRUE(imported.ok()) << imported.error().message;
  EXPECT_EQ(imported->added, 1u);
  ASSERT_EQ(imported->unrecognised.size(), 1u);
  EXPECT_EQ(imported->unrecognised[0], file);
  const RegisterEntry stored = reg->Find(DumpDigest(bytes))->value();
  EXPECT_FALSE(stored.recognised);
  // Equal to a default passport: nothing is guessed for an unknown dump.
  EXPECT_EQ(stored.passport, PassportFields{});
  EXPECT_TRUE(stored.counters.empty());
  ASSERT_EQ(stored.sightings.size(), 1u);
  EXPECT_EQ(stored.sightings[0].path, PathToUtf8(file));
  EXPECT_TRUE(stored.bytes == bytes);
  // Without an identity there is no crane to list, although the dump itself is stored and found by
  // its digest.
  EXPECT_TRUE(reg->Cranes()->empty());
}

TEST_P(RegisterTest, CopyMergesIntoTheOtherEngineAndBackAndAddsNothingTheSecondTime) {
  auto reg = Open();
  ASSERT_TRUE(reg);
  const fs::path samples[] = {kSamplesFolder};
  ASSERT_TRUE(ImportDumps(*reg, samples, ProgramLocations()).ok());
  // The other engine: PostgreSQL for an SQLite register and the other way round.
  const std::string other_target =
      GetParam() == SqlEngine::kSqlite ? NewPostgresDatabase() : PathToUtf8(folder_.path() / "laptop.sqlite");
  auto other = Open(other_target);
  ASSERT_TRUE(other);
  // The engines are crossed in both parameter runs, so each serves once as source and once as
  // target of the first copy.
  Result<CopySummary> copied = CopyRegister(*reg, *other);
  ASSERT_TRUE(copied.ok()) << copied.error().message;
  EXPECT_EQ(copied->added, SampleDumps().size());
  copied = CopyRegister(*reg, *other);
  ASSERT_TRUE(copied.ok());
  EXPECT_EQ(copied->added, 0u);
  EXPECT_EQ(copied->known, SampleDumps().size());
  // The way back adds nothing either: a dump's digest is the same on both engines, so each is
  // recognised as held.
  copied = CopyRegister(*other, *reg);
  ASSERT_TRUE(copied.ok());
  EXPECT_EQ(copied->added, 0u);

  // One list of digests is put to both registers, which lets the entries be compared index by
  // index.
  std::vector<std::string> digests = reg->Digests().value();
  Result<std::vector<RegisterEntry>> mine = reg->Entries(digests);
  Result<std::vector<RegisterEntry>> theirs = other->Entries(digests);
  ASSERT_TRUE(mine.ok() && theirs.ok());
  ASSERT_EQ(mine->size(), theirs->size());
  for (std::size_t i = 0; i < mine->size(); ++i) {
    const RegisterEntry& a = (*mine)[i];
    const RegisterEntry& b = (*theirs)[i];
    EXPECT_EQ(a.digest, b.digest);
    // EXPECT_TRUE keeps a mismatch from printing two dump images.
    EXPECT_TRUE(a.bytes == b.bytes);
    EXPECT_EQ(a.passport, b.passport);
    EXPECT_EQ(a.counters, b.counters);
    EXPECT_EQ(a.logs, b.logs);
    EXPECT_EQ(a.sightings, b.sightings);
    EXPECT_EQ(a.reading_date, b.reading_date);
  }
  Result<std::vector<CraneSummary>> cranes = other->Cranes();
  ASSERT_TRUE(cranes.ok());
  EXPECT_EQ(cranes->size(), reg->Cranes()->size());
}

TEST_P(RegisterTest, CheckFindsADumpThatNoLongerMatchesItsDigest) {
  auto reg = Open();
  ASSERT_TRUE(reg);
  const fs::path files[] = {kOlder, kNewer};
  ASSERT_TRUE(ImportDumps(*reg, files, ProgramLocations()).ok());
  // A check of the untouched register comes first, so the findings below can only stem from the
  // damage done here.
  Result<CheckSummary> clean = reg->Check();
  ASSERT_TRUE(clean.ok()) << clean.error().message;
  EXPECT_EQ(clean->dumps, 2);
  EXPECT_TRUE(clean->damaged.empty());
  EXPECT_TRUE(clean->storage_problems.empty());

  // Damaged behind the program's back. The newer reading is stored against
  // the older one, so other bytes under the older dump's digest spoil both;
  // a content that is no zstd at all spoils one.
  std::unique_ptr<SqlConnection> raw = Raw();
  ASSERT_TRUE(raw);
  const std::string older = DumpDigest(Bytes(kOlder));
  const std::string newer = DumpDigest(Bytes(kNewer));
  // Replaces only the stored content and leaves the digest and the link to the base as they were.
  // The content is bound as a blob, the digest as text, in the order of the marks.
  auto damage = [&](const std::string& digest, const std::string& content) {
    const SqlValue row[] = {SqlBlob{content}, std::string_view(digest)};
    ASSERT_TRUE(
        raw->Execute("UPDATE dump_contents SET content = ? WHERE dump_id = (SELECT id FROM dumps WHERE sha256 = ?)",
                     row)
            .ok());
  };
  // Runs a fresh check and keys its findings by digest, so the tests can ask how many dumps are
  // spoiled and why.
  auto problems = [&] {
    Result<CheckSummary> checked = reg->Check();
    EXPECT_TRUE(checked.ok()) << checked.error().message;
    std::map<std::string, std::string> found;
    for (const CheckFinding& f : checked.value().damaged) found[f.digest] = f.problem;
    return found;
  };
  // Of the two rows only the older reading has no base, so this picks its content. The compressed
  // bytes are kept as they are, to be put back later.
  const std::string original =
      CellText(raw->Query("SELECT content FROM dump_contents WHERE base_id IS NULL").value().at(0).at(0));
  // This is valid compressed data of the right length, so unpacking succeeds and only the digest
  // can give it away. The newer dump is rebuilt from these bytes and fails with it.
  damage(older, CompressDump(std::string(Bytes(kOlder).size(), 'x')));
  std::map<std::string, std::string> found = problems();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_NE(found[older].find("не совпадает с хешем"), std::string::npos) << found[older];
  // Asked of a register opened anew, so nothing read earlier can answer. Find() must return an
  // error, not the wrong bytes.
  EXPECT_FALSE(Open()->Find(newer).ok());

  // Putting the older content back heals both dumps, since the newer one's own row was never
  // touched.
  damage(older, original);
  // Nothing is stored against the newer dump, so this damage stays with it and the check finds one
  // problem, not two.
  damage(newer, "not zstd");
  found = problems();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[newer].find("не сжатые данные"), std::string::npos) << found[newer];
  // Reported, not repaired.
  EXPECT_EQ(problems().size(), 1u);
}

// Each reading is stored against the recorder's reading nearest before it
// when that one is stored whole, else whole itself: no chains of bases, and
// every reading comes back whole.
TEST_P(RegisterTest, ReadingsOfOneRecorderAreStoredAgainstEachOtherAndComeBackWhole) {
  auto reg = Open();
  ASSERT_TRUE(reg);
  // Added newer first, as the files' names sort.
  const fs::path pair[] = {kNewer, kOlder};
  // With the newer stored first and whole, the older one has to be stored against a reading later
  // than itself.
  ASSERT_TRUE(ImportDumps(*reg, pair, ProgramLocations()).ok());
  std::unique_ptr<SqlConnection> raw = Raw();
  ASSERT_TRUE(raw);
  // Gives a row only for a dump stored against another, so a dump stored whole yields none and
  // fails the size check below. The length is that of the compressed content.
  const std::string stored_size =
      "SELECT length(c.content) FROM dump_contents c JOIN dumps d ON d.id = c.dump_id "
      "WHERE d.sha256 = ? AND c.base_id IS NOT NULL";
  // The older one, added second, is stored against the newer.
  const std::string older = DumpDigest(Bytes(kOlder));
  const SqlValue digest = std::string_view(older);
  const std::vector<SqlRow> against = raw->Query(stored_size, {&digest, 1}).value();
  ASSERT_EQ(against.size(), 1u);
  // Storing against a base has to pay: less than half the size of the same dump compressed alone.
  EXPECT_LT(CellInteger(against[0][0]) * 2, static_cast<std::int64_t>(CompressDump(Bytes(kOlder)).size()));

  // Further readings, each a few bytes on from the one before, added in
  // date order: against the one before when that is stored whole, else whole.
  const RegisterEntry base = DescribeDump(kNewer, Bytes(kNewer), {2024, 5, 1, 10, 0, 0});
  std::vector<RegisterEntry> later;
  // Carried from one pass to the next, so the changes add up: reading i differs from the one
  // before in one byte and from the base in i + 1.
  std::string bytes = base.bytes;
  for (int i = 0; i < 2 * (kMaxStoredChain + 1); ++i) {
    RegisterEntry entry = base;
    // XOR with a value other than zero always changes the byte, so each reading gets a digest of
    // its own.
    bytes[1000 + 64 * i] ^= 0x5a;
    entry.bytes = bytes;
    entry.digest = DumpDigest(bytes);
    char date[32];
    // Two readings a month: i = 0 to 3 give 01-01, 01-02, 02-01 and 02-02. The dates rise with i
    // and all lie after the samples' of 2023, which makes the reading before each one the nearest.
    std::snprintf(date, sizeof date, "2024-%02d-%02d 10:00", 1 + i / 2, 1 + i % 2);
    entry.reading_date = date;
    // Gives every reading a path of its own, since they all start as copies of one entry.
    for (Sighting& s : entry.sightings) s.path += std::to_string(i);
    later.push_back(std::move(entry));
  }
  // Reading 0 is stored against the newer sample, which is whole. Reading 1 follows one that is
  // not whole, so it is stored whole; reading 2 goes against it, reading 3 is whole again, and so
  // on.
  ASSERT_TRUE(reg->AddAll(later).ok());
  const SqlRow chains =
      raw->Query("SELECT max(chain), count(*), sum(CASE WHEN base_id IS NULL THEN 1 ELSE 0 END) FROM dump_contents")
          .value()
          .at(0);
  // A longest chain of 1 means that no base has a base of its own, so a dump is rebuilt from two
  // contents at most.
  EXPECT_EQ(CellInteger(chains[0]), 1);
  EXPECT_EQ(CellInteger(chains[1]), 2 + 2 * (kMaxStoredChain + 1));
  // The newer sample, then every second further reading.
  EXPECT_EQ(CellInteger(chains[2]), 1 + (kMaxStoredChain + 1));
  for (const RegisterEntry& entry : later) {
    Result<std::optional<RegisterEntry>> found = Open()->Find(entry.digest);  // nothing at hand from the adding
    ASSERT_TRUE(found.ok()) << found.error().message;
    EXPECT_TRUE((*found)->bytes == entry.bytes);
  }
  Result<CheckSummary> checked = reg->Check();
  ASSERT_TRUE(checked.ok());
  EXPECT_EQ(checked->dumps, 2 + 2 * (kMaxStoredChain + 1));
  EXPECT_TRUE(checked->damaged.empty());
}

// Workers change how fast, not what: the same dumps, numbers, passports,
// counters, paths and summary as one worker, over more than one batch, with
// copies of one dump inside a batch, an unknown dump and a refused file.
TEST_P(RegisterTest, AnImportOnSeveralWorkersGivesTheRegisterOfOneWorker) {
  // Three folders with the same samples: each dump is met at three paths, once as new and twice as
  // known.
  const fs::path trips = folder_.path() / "trips";
  for (const char* trip : {"a", "b", "c"}) {
    fs::create_directories(trips / trip);
    for (const fs::path& dump : SampleDumps()) fs::copy_file(dump, trips / trip / dump.filename());
  }
  std::string unknown(kDumpImageSize, '\0');
  for (std::size_t i = 0; i < unknown.size(); ++i) unknown[i] = static_cast<char>((i * 7919) >> 3);
  // The unknown and the short file lie in the last folder only, so each is met once.
  WriteBytes(trips / "c" / "unknown.sai", unknown);
  WriteBytes(trips / "c" / "short.rpk", "short");
  // With fewer files everything would fit in one batch, and the passage from one batch to the next
  // would go untested.
  ASSERT_GT(3 * SampleDumps().size(), kImportBatch);

  const fs::path paths[] = {trips};
  // Fills a new register from the same folders, with only the number of workers differing, and
  // hands back both the register and its summary.
  auto import = [&](unsigned jobs) {
    auto reg = Open(NewTarget());
    EXPECT_TRUE(reg);
    Result<ImportSummary> summary = ImportDumps(*reg, paths, ProgramLocations(), {}, {}, jobs);
    EXPECT_TRUE(summary.ok()) << summary.error().message;
    return std::pair{std::move(reg), summary.value()};
  };
  auto [one, by_one] = import(1);
  auto [four, by_four] = import(4);
  ASSERT_TRUE(one && four);
  // Each sample once, plus the unknown dump, which is stored too; the refused file counts neither
  // here nor as known.
  EXPECT_EQ(by_one.added, SampleDumps().size() + 1);
  EXPECT_EQ(by_one.known, 2 * SampleDumps().size());
  EXPECT_EQ(by_four.added, by_one.added);
  EXPECT_EQ(by_four.known, by_one.known);
  // The lists are compared with their order, which must not depend on which worker finishes first.
  EXPECT_EQ(by_four.unrecognised, by_one.unrecognised);
  ASSERT_EQ(by_four.refused.size(), 1u);
  EXPECT_EQ(by_four.refused[0].path, by_one.refused[0].path);

  const std::vector<std::string> digests = one->Digests().value();
  // Asserted because the entries below are paired by their place in this one list.
  ASSERT_EQ(four->Digests().value(), digests);
  const std::vector<RegisterEntry> a = one->Entries(digests).value();
  const std::vector<RegisterEntry> b = four->Entries(digests).value();
  ASSERT_EQ(a.size(), b.size());
  // Takes the paths alone, in their stored order. The times of the sightings differ between the
  // two imports and can't be compared.
  auto paths_of = [](const RegisterEntry& entry) {
    std::vector<std::string> seen;
    for (const Sighting& s : entry.sightings) seen.push_back(s.path);
    return seen;
  };
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Visit numbers must agree as well, so they have to follow the order of the files and not the
    // order in which workers finish.
    EXPECT_EQ(a[i].visit, b[i].visit);
    EXPECT_TRUE(a[i].bytes == b[i].bytes);
    EXPECT_EQ(a[i].recognised, b[i].recognised);
    EXPECT_EQ(a[i].passport, b[i].passport);
    EXPECT_EQ(a[i].counters, b[i].counters);
    EXPECT_EQ(a[i].logs, b[i].logs);
    EXPECT_EQ(paths_of(a[i]), paths_of(b[i]));
    // A recognised dump was seen in all three folders, the unknown one only in "c".
    EXPECT_EQ(paths_of(a[i]).size(), a[i].recognised ? 3u : 1u);
  }
  const std::vector<CraneSummary> cranes_one = one->Cranes().value();
  const std::vector<CraneSummary> cranes_four = four->Cranes().value();
  ASSERT_EQ(cranes_one.size(), cranes_four.size());
  for (std::size_t i = 0; i < cranes_one.size(); ++i) {
    EXPECT_EQ(cranes_one[i].readings, cranes_four[i].readings);
    // The latest reading is compared too, as it would show a crane updated in another order.
    EXPECT_EQ(cranes_one[i].last_reading, cranes_four[i].last_reading);
  }
}

// Runs every case above once on each engine; a test added with TEST_P gets both without further
// work.
INSTANTIATE_TEST_SUITE_P(Engines, RegisterTest, testing::Values(SqlEngine::kSqlite, SqlEngine::kPostgres), EngineName);

}  // namespace
}  // namespace zorvel::test
