#pragma once
// A sound register changed row by row as someone hostile would change it:
// cells set to negative or huge sizes, frames claiming gigabytes, bases that
// loop back, fields of megabytes, rows taken away, views and triggers in
// place of tables, marks of other versions. The input is a list of such
// changes; the register the changes leave is opened, listed, checked, copied
// and added to. Any step may refuse with a message; none may crash, hang or
// exhaust memory, and a check that finds nothing wrong must mean every
// stored dump unpacks to its digest. Shared by the fuzz target and the
// regression test that replays its findings.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/file_io.h"
#include "dump/device_model.h"
#include "dump/rpk_file.h"
#include "register/dump_compression.h"
#include "register/dump_contents.h"
#include "register/dump_digest.h"
#include "register/dump_import.h"
#include "register/open_register.h"
#include "register/register_copy.h"
#include "register/sqlite_connection.h"
#include "register_input.h"
#include "scratch_folder.h"
#include "simulator/later_visit.h"
#include "simulator/simulator.h"
#include "workspace/data_locations.h"

namespace zorvel::fuzz {

// The input read from its start; past its end every value is zero.
class InputReader {
 public:
  explicit InputReader(std::span<const std::uint8_t> input) : input_(input) {}
  bool done() const { return at_ >= input_.size(); }
  std::uint8_t Byte() { return done() ? 0 : input_[at_++]; }
  std::uint64_t Number(int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t{Byte()} << (8 * i);
    return value;
  }
  // At most `limit` bytes of the input as they stand.
  std::string Text(std::size_t limit) {
    const std::size_t length = std::min<std::size_t>({Byte(), limit, input_.size() - std::min(at_, input_.size())});
    std::string text(reinterpret_cast<const char*>(input_.data() + at_), length);
    at_ += length;
    return text;
  }

 private:
  std::span<const std::uint8_t> input_;
  std::size_t at_ = 0;
};

// The register every input starts from, as the bytes of its file: a crane
// read three times (each reading stored against the one before), a reading
// of another model and a torn copy kept as damaged.
inline const std::string& SoundRegisterBytes(const std::filesystem::path& program_folder) {
  static const std::string kBytes = [&] {
    const std::filesystem::path folder = ScratchFolder() / "sound";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    std::vector<std::filesystem::path> files;
    auto keep = [&](const std::string& name, std::string_view bytes) {
      files.push_back(folder / name);
      PutFile(files.back(), bytes);
    };
    SimulatedDump reading = Simulate(kAllModels[0], 7, DumpKind::kRpk);
    keep("first.rpk", reading.file_bytes);
    for (int visit = 0; visit < 2; ++visit) {
      Result<LaterVisit> later = SimulateLaterVisit(DumpImageOfBytes(reading.file_bytes),
                                                    PassportBlockOfBytes(reading.file_bytes), 30, visit + 1);
      if (!later) __builtin_trap();
      reading = later->dump;
      keep("later" + std::to_string(visit) + ".rpk", reading.file_bytes);
    }
    keep("other.sai", Simulate(kAllModels[2], 11, DumpKind::kSai).file_bytes);
    keep("torn.rpk", std::string_view(reading.file_bytes).substr(0, reading.file_bytes.size() - 1));
    const std::filesystem::path file = folder / "register.sqlite";
    {
      Result<std::unique_ptr<DumpRegister>> made = OpenRegister(file.string(), RegisterAccess::kCreateIfMissing);
      if (!made) __builtin_trap();
      Result<ImportSummary> imported = ImportDumps(**made, files, LocationsInOneFolder(program_folder), {}, {}, 1);
      if (!imported || imported->added != files.size()) __builtin_trap();
    }
    // The last connection closed has written the journal back into the file.
    std::string bytes = ReadWholeFile(file).bytes;
    std::filesystem::remove_all(folder, ec);
    return bytes;
  }();
  return kBytes;
}

// The register's tables in an order of their own, so that the seeds name a
// table by a number that tables added later do not move; the rest follow
// by name.
inline constexpr std::string_view kHostileTables[] = {"dumps",   "dump_contents", "passport_entries", "sightings",
                                                      "cranes",  "recorders",     "counters",         "logs"};

// The register's tables and their columns, as the sound register has them.
inline const std::vector<std::pair<std::string, std::vector<std::string>>>& RegisterColumns(SqlConnection& raw) {
  static const std::vector<std::pair<std::string, std::vector<std::string>>> kColumns = [&] {
    std::vector<std::pair<std::string, std::vector<std::string>>> columns;
    Result<std::vector<SqlRow>> tables =
        raw.Query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    if (!tables) __builtin_trap();
    std::vector<std::string> names(std::begin(kHostileTables), std::end(kHostileTables));
    for (const SqlRow& table : *tables) {
      if (std::find(names.begin(), names.end(), CellText(table[0])) == names.end()) names.push_back(CellText(table[0]));
    }
    for (const std::string& name : names) {
      Result<std::vector<SqlRow>> info = raw.Query("PRAGMA table_info(" + name + ")");
      if (!info || info->empty()) __builtin_trap();
      std::vector<std::string>& its = columns.emplace_back(name, std::vector<std::string>{}).second;
      for (const SqlRow& column : *info) its.push_back(CellText(column[1]));
    }
    return columns;
  }();
  return kColumns;
}

// A value a hostile hand writes into a cell.
inline SqlValue HostileValue(InputReader& in, std::string& text_store) {
  static constexpr std::int64_t kIntegers[] = {-1,
                                               0,
                                               1,
                                               2,
                                               3,
                                               kMaxStoredChain,
                                               kMaxStoredChain + 1,
                                               270336,
                                               271067,
                                               3'000'000'000,
                                               std::int64_t{1} << 41,
                                               std::numeric_limits<std::int64_t>::max(),
                                               std::numeric_limits<std::int64_t>::min()};
  switch (in.Byte() % 7) {
    case 0:
      return kIntegers[in.Byte() % std::size(kIntegers)];
    case 1:
      return static_cast<std::int64_t>(in.Number(8));
    case 2:
      text_store = in.Text(255);
      return std::string_view(text_store);
    case 3: {
      // A long field: a piece of the input repeated up to a few megabytes.
      const std::string piece = in.Text(16);
      const std::size_t length = std::size_t{1} << (in.Byte() % 22);
      text_store.clear();
      while (text_store.size() < length) text_store += piece.empty() ? std::string("\x1b[2J\xff", 5) : piece;
      return std::string_view(text_store);
    }
    case 4: {
      // A zstd frame claiming any size, with one block of bytes or a repeat.
      const std::uint64_t claimed = in.Byte() % 2 ? static_cast<std::uint64_t>(kIntegers[in.Byte() % std::size(kIntegers)])
                                                  : in.Number(5);
      text_store = {'\x28', '\xb5', '\x2f', '\xfd', '\xe0'};
      for (int i = 0; i < 8; ++i) text_store += static_cast<char>((claimed >> (8 * i)) & 0xff);
      text_store += in.Text(64);
      return SqlBlob{text_store};
    }
    case 5:
      // A real frame of other bytes, packed alone or against nothing.
      text_store = CompressDump(in.Text(255));
      return SqlBlob{text_store};
    default:
      return nullptr;
  }
}

// One change of the register, read from the input; its failure (a
// constraint, a statement no longer valid after an earlier change) changes
// nothing and is no finding.
inline void ApplyHostileChange(SqlConnection& raw, InputReader& in) {
  const auto& columns = RegisterColumns(raw);
  auto table_at = [&](std::uint8_t pick) { return columns.begin() + pick % columns.size(); };
  // The row: one of the table's first rows by their order, so that a few
  // bytes reach every row of the sound register.
  auto row_of = [&](const std::string& table, std::uint8_t pick) {
    return " WHERE rowid = (SELECT rowid FROM " + table + " ORDER BY rowid LIMIT 1 OFFSET " +
           std::to_string(pick % 8) + ")";
  };
  std::string text_store;
  switch (in.Byte() % 8) {
    case 0:
    case 1:
    case 2: {  // a cell set
      const auto table = table_at(in.Byte());
      const std::string& column = table->second[in.Byte() % table->second.size()];
      const std::string where = row_of(table->first, in.Byte());
      const SqlValue value = HostileValue(in, text_store);
      (void)raw.Execute("UPDATE " + table->first + " SET " + column + " = ?" + where, {&value, 1});
      break;
    }
    case 3: {  // a row taken away
      const auto table = table_at(in.Byte());
      (void)raw.Execute("DELETE FROM " + table->first + row_of(table->first, in.Byte()));
      break;
    }
    case 4: {  // a row doubled under another key
      const auto table = table_at(in.Byte());
      std::string list;
      for (const std::string& column : table->second) {
        list += (list.empty() ? "" : ", ") +
                (column == table->second.front() ? column + " + " + std::to_string(1 + in.Byte()) : column);
      }
      (void)raw.Execute("INSERT OR IGNORE INTO " + table->first + " SELECT " + list + " FROM " + table->first +
                        row_of(table->first, in.Byte()));
      break;
    }
    case 5: {  // a view or a trigger in place of what is expected
      const auto table = table_at(in.Byte());
      if (in.Byte() % 2 == 0) {
        (void)raw.ExecuteScript("DROP TABLE IF EXISTS " + table->first + "; CREATE VIEW " + table->first +
                                " AS SELECT * FROM (SELECT 1) LIMIT 0");
      } else {
        (void)raw.ExecuteScript("CREATE TRIGGER IF NOT EXISTS hostile AFTER INSERT ON " + table->first +
                                " BEGIN SELECT 1; END");
      }
      break;
    }
    case 6: {  // another mark
      const std::string pragma = in.Byte() % 2 ? "user_version" : "application_id";
      const std::int64_t value = in.Byte() % 2 ? static_cast<std::int64_t>(in.Byte()) - 8
                                               : static_cast<std::int32_t>(in.Number(4));
      (void)raw.ExecuteScript("PRAGMA " + pragma + " = " + std::to_string(value));
      break;
    }
    default: {  // a statement of the input's own
      (void)raw.ExecuteScript(in.Text(255));
      break;
    }
  }
}

// The input's changes made to the sound register, which is then used as
// every command uses it.
inline std::string ExerciseHostileRegister(std::span<const std::uint8_t> input, const std::filesystem::path& folder,
                                           const std::filesystem::path& program_folder) {
  const std::filesystem::path file = folder / "register.sqlite";
  std::error_code ec;
  for (const char* extra : {"-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + extra, ec);
  PutFile(file, SoundRegisterBytes(program_folder));
  {
    Result<std::unique_ptr<SqlConnection>> raw = OpenSqliteConnection(file, false);
    if (!raw) return "the sound register did not open: " + raw.error().message;
    InputReader in(input);
    for (int change = 0; change < 64 && !in.done(); ++change) ApplyHostileChange(**raw, in);
  }
  std::string problem;
  auto said = [&problem](const Error& error) {
    if (error.message.empty() && problem.empty()) problem = "an error without a message";
  };
  for (const RegisterAccess access : {RegisterAccess::kExisting, RegisterAccess::kCreateIfMissing}) {
    Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(file.string(), access);
    if (!opened) {
      said(opened.error());
      continue;
    }
    DumpRegister& reg = **opened;
    if (Result<std::vector<CraneSummary>> cranes = reg.Cranes(); !cranes) {
      said(cranes.error());
    } else {
      for (const CraneSummary& crane : *cranes) {
        if (Result<std::vector<RegisterEntry>> readings = reg.CraneReadings(crane); !readings) said(readings.error());
      }
    }
    if (Result<std::vector<RegisterEntry>> visits = reg.Visits("1"); !visits) said(visits.error());
    if (Result<std::optional<RegisterEntry>> found = reg.FindVisit(2); !found) said(found.error());
    Result<CheckSummary> checked = reg.Check();
    if (!checked) said(checked.error());
    Result<std::vector<std::string>> digests = reg.Digests();
    if (!digests) {
      said(digests.error());
    } else if (checked && checked->damaged.empty()) {
      // "Повреждений нет" must be true of every stored dump.
      for (const std::string& digest : *digests) {
        Result<std::vector<RegisterEntry>> entry = reg.Entries({&digest, 1});
        if (!entry) {
          said(entry.error());
        } else if (!entry->empty() && DumpDigest(entry->front().bytes) != entry->front().digest) {
          if (problem.empty()) problem = "check found no damage, yet a stored dump does not unpack to its digest";
        }
      }
    }
    Result<std::unique_ptr<DumpRegister>> copy = OpenRegister(kMemoryRegister, RegisterAccess::kCreateIfMissing);
    if (!copy) return "the in-memory register did not open: " + copy.error().message;
    if (Result<CopySummary> copied = CopyRegister(reg, **copy); !copied) said(copied.error());
    if (access == RegisterAccess::kCreateIfMissing) {
      if (Result<AddOutcome> added = reg.Add(SampleEntry()); !added) said(added.error());
    }
  }
  for (const char* extra : {"-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + extra, ec);
  return problem;
}

}  // namespace zorvel::fuzz
