// bench_register [--dumps N] [--readings M] [--engine sqlite|postgres|both] [--jobs J]
//                [--per-recorder K] [--days D] [--cranes C]
//
// For each engine: N simulated dumps (10,000; K = 5 readings of each
// recorder, D = 365 days apart) written to a folder and added
// with ImportDumps as `zorvel-cli register add` adds them (J workers, by
// default one per core); the space a stored
// dump takes; then further readings of the same cranes up to M (100,000),
// and the time of the crane list and of the visits of one crane. Before the
// imports, the floor of the same files on the same J workers: each read,
// hashed (SHA-256) and compressed whole, and nothing else; each import is
// printed against it. The PostgreSQL server is a private one, started here
// as the tests start theirs. For the figures on two cores:
//   taskset -c 0,1 bench_register --jobs 2
// and for the crane list at 10,000 cranes: --cranes 10000.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "private_postgres.h"
#include "register/dump_compression.h"
#include "register/dump_description.h"
#include "register/dump_digest.h"
#include "register/dump_import.h"
#include "register/open_register.h"
#include "register/postgres_connection.h"
#include "register/sqlite_connection.h"
#include "simulator/later_visit.h"
#include "simulator/model_rows.h"
#include "simulator/simulator.h"
#include "test_folder.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Processor time of the whole process, every thread: the work an import
// does, whatever else the machine runs meanwhile.
double ProcessorSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Figures {
  double import_seconds = 0;
  double import_processor_seconds = 0;
  double bytes_per_dump = 0;
  double content_bytes_per_dump = 0;
  double fill_seconds = 0;
  std::size_t readings = 0;
  double cranes_ms = 0;
  std::size_t cranes = 0;
  double visits_ms = 0;
  std::size_t visits = 0;
};

// `count` dumps as a service team collects them: each recorder read
// `per_recorder` times, `days` apart (or as many as the simulator can add to
// the model's logs), reading k of every recorder in folder trip-k. A model
// whose logs the simulator cannot continue gets a new recorder for each dump.
void MakeDumps(const fs::path& folder, std::size_t count, std::size_t per_recorder, int days) {
  const DumpKind kinds[] = {DumpKind::kRpk, DumpKind::kSai, DumpKind::kPkd};
  const std::size_t recorders = (count + per_recorder - 1) / per_recorder;
  for (std::size_t k = 0; k < per_recorder; ++k) fs::create_directories(folder / ("trip-" + std::to_string(k)));
  std::size_t written = 0;
  for (std::size_t r = 0; r < recorders && written < count; ++r) {
    const sim::SimulatorRow& row = sim::SimulatorRowOf(kAllModels[r % std::size(kAllModels)]);
    const bool continued = row.continue_logs != nullptr;
    const int gap = row.max_later_days > 0 ? std::min(days, row.max_later_days) : days;
    SimulatedDump dump = Simulate(row.model, 1000 + r, continued ? DumpKind::kRpk : kinds[r % 3]);
    for (std::size_t k = 0; k < per_recorder && written < count; ++k, ++written) {
      if (k > 0) {
        if (!continued) {
          dump = Simulate(row.model, 1000 + r + recorders * k, kinds[(r + k) % 3]);
        } else {
          Result<LaterVisit> later = SimulateLaterVisit(dump.image, dump.passport, gap, r + k);
          if (!later) {
            std::fprintf(stderr, "%s\n", later.error().message.c_str());
            std::exit(1);
          }
          dump = std::move(later->dump);
        }
      }
      std::ofstream(folder / ("trip-" + std::to_string(k)) / (std::to_string(r) + " " + dump.file_name),
                    std::ios::binary)
          << dump.file_bytes;
    }
  }
}

// `work` on every file of `folder` (its bytes), on `jobs` threads; the
// wall-clock seconds.
double OnEveryFile(const fs::path& folder, unsigned jobs,
                   const std::function<std::size_t(const fs::path&, const std::string&)>& work) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  const auto start = Clock::now();
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> kept{0};
  {
    std::vector<std::jthread> workers;
    for (unsigned j = 0; j < jobs; ++j) {
      workers.emplace_back([&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
          std::ifstream in(files[i], std::ios::binary);
          const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
          kept += work(files[i], bytes);
        }
      });
    }
  }
  const double seconds = Seconds(start);
  if (kept.load() == 0) std::fprintf(stderr, "no dumps for the floor\n");
  return seconds;
}

// What an import cannot do without: every file read, its SHA-256 taken and
// its bytes compressed whole.
double HashAndCompressFloor(const fs::path& folder, unsigned jobs) {
  return OnEveryFile(folder, jobs, [](const fs::path&, const std::string& bytes) {
    return DumpDigest(bytes).size() + CompressDump(bytes).size();
  });
}

// What describing the dumps alone costs (passport, logs' spans, counters),
// the part of an import beyond the floor that no storage engine changes.
double DescriptionTime(const fs::path& folder, unsigned jobs) {
  return OnEveryFile(folder, jobs, [](const fs::path& file, const std::string& bytes) {
    return DescribeDump(file, bytes, std::string(64, '0'), {2024, 1, 1, 0, 0, 0}).logs.size() + 1;
  });
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Earlier readings of each imported crane, told apart by a made-up digest
// and an earlier reading date, with a small stand-in for the dump's bytes:
// the lists read neither.
bool Fill(DumpRegister& reg, std::size_t readings, Figures& figures) {
  const auto start = Clock::now();
  Result<std::vector<std::string>> digests = reg.Digests();
  if (!digests) return false;
  const std::size_t dumps = digests->size();
  const std::size_t rounds = readings > dumps ? (readings - dumps + dumps - 1) / dumps : 0;
  std::size_t added = dumps;
  for (std::size_t first = 0; first < dumps && added < readings; first += 200) {
    const auto batch = std::span<const std::string>(*digests).subspan(first, std::min<std::size_t>(200, dumps - first));
    Result<std::vector<RegisterEntry>> entries = reg.Entries(batch);
    if (!entries) return false;
    std::vector<RegisterEntry> earlier;
    for (const RegisterEntry& entry : *entries) {
      for (std::size_t round = 1; round <= rounds && added < readings; ++round, ++added) {
        RegisterEntry copy = entry;
        copy.digest = DumpDigest(entry.digest + std::to_string(round));
        copy.bytes = "-";
        copy.size = 1;
        if (copy.reading_date.size() >= 4) {
          copy.reading_date.replace(
              0, 4, std::to_string(std::stoi(copy.reading_date.substr(0, 4)) - static_cast<int>(round)));
        }
        for (Sighting& s : copy.sightings) s.path += ".visit" + std::to_string(round);
        earlier.push_back(std::move(copy));
      }
    }
    if (!reg.AddAll(earlier)) return false;
  }
  figures.readings = added;
  figures.fill_seconds = Seconds(start);
  return true;
}

// Cranes of their own up to `cranes` in all, each one reading of a recorder
// of its own, copied from an imported reading with a made-up digest and a
// stand-in for its bytes: the crane list at a team's size without importing
// as many dumps.
bool AddCranes(DumpRegister& reg, std::size_t cranes) {
  Result<std::vector<CraneSummary>> listed = reg.Cranes();
  Result<std::vector<std::string>> digests = reg.Digests();
  if (!listed || !digests || digests->empty()) return false;
  Result<std::vector<RegisterEntry>> model = reg.Entries(std::span<const std::string>(*digests).first(1));
  if (!model || model->empty()) return false;
  std::vector<RegisterEntry> batch;
  for (std::size_t n = listed->size(); n < cranes; ++n) {
    RegisterEntry entry = model->front();
    const std::string number = std::to_string(n);
    entry.digest = DumpDigest("crane " + number);
    entry.bytes = "-";
    entry.size = 1;
    entry.passport[kDeviceSerialEntry] = "Б" + number;
    entry.passport[kCraneSerialEntry] = "З" + number;
    entry.passport[kRegistrationEntry] = "Р" + number;
    for (Sighting& s : entry.sightings) s.path += ".crane" + number;
    batch.push_back(std::move(entry));
    if (batch.size() == 500 || n + 1 == cranes) {
      if (!reg.AddAll(batch)) return false;
      batch.clear();
    }
  }
  return true;
}

// Where the stored bytes go: per recorder model, dumps stored whole and
// those stored against an earlier reading, their count and mean size.
void PrintStoredBytes(const char* engine, SqlConnection& connection) {
  Result<std::vector<SqlRow>> rows = connection.Query(
      "SELECT COALESCE(r.model, '-'), CASE WHEN c.base_id IS NULL THEN 'whole' ELSE 'against an earlier reading' END "
      "AS kind, COUNT(*), AVG(LENGTH(c.content)), MIN(LENGTH(c.content)), MAX(LENGTH(c.content)) "
      "FROM dump_contents c JOIN dumps d ON d.id = c.dump_id LEFT JOIN recorders r ON r.id = d.recorder_id "
      "GROUP BY 1, kind ORDER BY 1, kind");
  if (!rows) {
    std::fprintf(stderr, "%s: stored bytes not read: %s\n", engine, rows.error().message.c_str());
    return;
  }
  for (const SqlRow& row : *rows) {
    std::printf("%s:   %s %s: %lld dumps, %.1f kB (%.1f to %.1f)\n", engine, CellText(row[0]).c_str(),
                CellText(row[1]).c_str(), static_cast<long long>(CellInteger(row[2])), CellReal(row[3]) / 1024,
                CellReal(row[4]) / 1024, CellReal(row[5]) / 1024);
  }
}

bool Measure(const char* engine, const std::string& target, const fs::path& dumps, std::size_t readings, unsigned jobs,
             std::size_t crane_count, Figures& figures, const std::function<double()>& stored_bytes,
             const std::function<Result<std::unique_ptr<SqlConnection>>()>& connect) {
  Result<std::unique_ptr<DumpRegister>> opened = OpenRegister(target, RegisterAccess::kCreateIfMissing);
  if (!opened) {
    std::fprintf(stderr, "%s\n", opened.error().message.c_str());
    return false;
  }
  DumpRegister& reg = **opened;
  const fs::path folders[] = {dumps};
  auto start = Clock::now();
  const double processor_start = ProcessorSeconds();
  Result<ImportSummary> imported = ImportDumps(reg, folders, LocationsInOneFolder(ZORVEL_PROGRAM_DIR), {}, {}, jobs);
  figures.import_seconds = Seconds(start);
  figures.import_processor_seconds = ProcessorSeconds() - processor_start;
  if (!imported) {
    std::fprintf(stderr, "%s\n", imported.error().message.c_str());
    return false;
  }
  const std::size_t count = imported->added;
  std::fprintf(stderr, "  imported %zu new, %zu refused, %zu unrecognised\n", count, imported->refused.size(),
               imported->unrecognised.size());
  figures.bytes_per_dump = stored_bytes() / static_cast<double>(count);
  if (Result<std::unique_ptr<SqlConnection>> raw = connect()) PrintStoredBytes(engine, **raw);
  if (!Fill(reg, readings, figures)) return false;
  if (!AddCranes(reg, crane_count)) return false;
  // As a team's server keeps them (autovacuum): the planner's statistics of
  // the tables just filled.
  if (reg.engine() == SqlEngine::kPostgres) {
    if (Result<std::unique_ptr<SqlConnection>> raw = connect(); !raw || !(*raw)->Execute("ANALYZE")) return false;
  }

  std::vector<double> times;
  for (int i = 0; i < 7; ++i) {
    start = Clock::now();
    Result<std::vector<CraneSummary>> cranes = reg.Cranes();
    times.push_back(Seconds(start) * 1000);
    if (!cranes) return false;
    figures.cranes = cranes->size();
  }
  figures.cranes_ms = Median(times);
  Result<std::vector<CraneSummary>> cranes = reg.Cranes();
  times.clear();
  for (std::size_t i = 0; i < 21 && i < cranes->size(); ++i) {
    const CraneSummary& crane = (*cranes)[i * cranes->size() / 21];
    start = Clock::now();
    Result<std::vector<RegisterEntry>> visits = reg.Visits(crane.crane_model + " №" + crane.serial);
    times.push_back(Seconds(start) * 1000);
    if (!visits) return false;
    figures.visits = visits->size();
  }
  figures.visits_ms = Median(times);
  return true;
}

constexpr const char* kUsage =
    "usage: bench_register [--dumps N] [--readings M] [--engine sqlite|postgres|both] [--jobs J]\n"
    "                      [--per-recorder K] [--days D] [--cranes C]\n"
    "\n"
    "Imports N simulated dumps (10000; K = 5 readings of each recorder, D = 365 days\n"
    "apart) into each engine with J workers (0, the default: one per core), fills in\n"
    "further readings up to M (100000) and times the crane list and the visits of a\n"
    "crane (with --cranes, at C cranes: made-up readings of cranes of their own\n"
    "are added first). Each import is printed against the floor of reading, hashing and\n"
    "compressing the same files on the same J workers. PostgreSQL runs as a private\n"
    "server of the bench's own. On two cores: taskset -c 0,1 bench_register --jobs 2.\n";

struct Options {
  std::size_t dumps = 10000;
  std::size_t readings = 100000;
  std::string engine = "both";
  unsigned jobs = 0;
  std::size_t per_recorder = 5;
  int days = 365;
  std::size_t cranes = 0;
};

template <typename Number>
bool ParseNumber(const char* text, Number& value) {
  const char* end = text + std::strlen(text);
  auto [stop, ec] = std::from_chars(text, end, value);
  return ec == std::errc{} && stop == end;
}

// False for an option it does not know or a value out of its range.
bool ParseOption(std::string_view name, const char* value, Options& o) {
  if (name == "--dumps") return ParseNumber(value, o.dumps) && o.dumps > 0;
  if (name == "--readings") return ParseNumber(value, o.readings);
  if (name == "--jobs") return ParseNumber(value, o.jobs);
  if (name == "--per-recorder") return ParseNumber(value, o.per_recorder) && o.per_recorder > 0;
  if (name == "--days") return ParseNumber(value, o.days) && o.days > 0;
  if (name == "--cranes") return ParseNumber(value, o.cranes);
  if (name == "--engine") {
    o.engine = value;
    return o.engine == "sqlite" || o.engine == "postgres" || o.engine == "both";
  }
  return false;
}

// The options, or the exit code once the usage is printed: --help asks for it
// (0), anything it does not know is a mistake (2). A run takes minutes on
// every core, so nothing unknown is let through to start one.
std::variant<Options, int> ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name == "--help" || name == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (value == nullptr || !ParseOption(name, value, o)) {
      std::fprintf(stderr, "bench_register: bad option %s%s%s\n\n%s", argv[i], value ? " " : "", value ? value : "",
                   kUsage);
      return 2;
    }
    ++i;
  }
  return o;
}

void Print(const char* engine, const Figures& f, std::size_t dumps, double floor_seconds) {
  std::printf(
      "%s: import of %zu dumps %.1f s (%.1f ms a dump; processor %.1f s, %.1f ms a dump); stored %.1f kB a dump\n",
      engine, dumps, f.import_seconds, f.import_seconds * 1000 / static_cast<double>(dumps), f.import_processor_seconds,
      f.import_processor_seconds * 1000 / static_cast<double>(dumps), f.bytes_per_dump / 1024);
  std::printf("%s: import against the hash-and-compress floor of the same files (%.1f s): %.2f times\n", engine,
              floor_seconds, f.import_seconds / floor_seconds);
  std::printf("%s: %zu readings (filled in %.1f s): cranes %.1f ms (%zu cranes), visits %.1f ms (%zu readings)\n",
              engine, f.readings, f.fill_seconds, f.cranes_ms, f.cranes, f.visits_ms, f.visits);
  std::fflush(stdout);
}

}  // namespace
}  // namespace zorvel

int main(int argc, char** argv) {
  using namespace zorvel;
  const std::variant<Options, int> parsed = ParseOptions(argc, argv);
  if (const int* exit_code = std::get_if<int>(&parsed)) return *exit_code;
  const auto& [dumps, readings, engine, jobs, per_recorder, days, cranes] = std::get<Options>(parsed);
  TestFolder folder;
  auto start = Clock::now();
  MakeDumps(folder.path() / "dumps", dumps, per_recorder, days);
  std::fprintf(stderr,
               "%zu simulated dumps (%zu readings a recorder, %d days apart) written in %.1f s; %u import workers\n",
               dumps, per_recorder, days, Seconds(start), ImportJobs(jobs));
  // Twice, the second kept: the first also brings the files into the cache,
  // where the imports find them.
  HashAndCompressFloor(folder.path() / "dumps", ImportJobs(jobs));
  const double floor = HashAndCompressFloor(folder.path() / "dumps", ImportJobs(jobs));
  std::printf("hash-and-compress floor of %zu dumps on %u workers: %.1f s (%.2f ms a dump)\n", dumps,
              ImportJobs(jobs), floor, floor * 1000 / static_cast<double>(dumps));
  const double described = DescriptionTime(folder.path() / "dumps", ImportJobs(jobs));
  std::printf("describing the same dumps alone: %.1f s (%.2f ms a dump, %.2f times the floor)\n", described,
              described * 1000 / static_cast<double>(dumps), described / floor);

  if (engine == "both" || engine == "sqlite") {
    const fs::path file = folder.path() / "register.sqlite";
    Figures figures;
    auto connect = [&] { return OpenSqliteConnection(file, false); };
    if (!Measure(
            "SQLite", file.string(), folder.path() / "dumps", readings, jobs, cranes, figures,
            [&] {
              auto raw = connect();
              if (raw) (void)(*raw)->Execute("PRAGMA wal_checkpoint(TRUNCATE)");
              std::error_code ec;
              return static_cast<double>(fs::file_size(file, ec));
            },
            connect)) {
      return 1;
    }
    Print("SQLite", figures, dumps, floor);
  }
  if (engine == "both" || engine == "postgres") {
    test::PrivatePostgres server;
    if (!server.Start()) {
      std::fprintf(stderr, "PostgreSQL did not start:\n%s\n", server.log().c_str());
      return 1;
    }
    const std::string target = server.ConnectionString("postgres");
    Figures figures;
    auto connect = [&] { return OpenPostgresConnection(target); };
    if (!Measure(
            "PostgreSQL", target, folder.path() / "dumps", readings, jobs, cranes, figures,
            [&] {
              auto raw = connect();
              if (!raw) return 0.0;
              auto size = (*raw)->Query("SELECT pg_database_size(current_database())");
              return size ? CellReal(size->front()[0]) : 0.0;
            },
            connect)) {
      return 1;
    }
    Print("PostgreSQL", figures, dumps, floor);
  }
  return 0;
}
