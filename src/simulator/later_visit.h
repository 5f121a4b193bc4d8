#pragma once
// A later reading of a simulated crane: the recorder of an earlier dump, read
// again some days on. Its passport stays, the days between add records to the
// logs (a ring that fills turns over its oldest records) and the counters grow
// by what was added. Same earlier dump, days and seed, same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "dump/dump_format.h"
#include "simulator/simulator.h"

namespace zorvel {

struct AddedRecords {
  std::string table;  // the log's name, as its layout and report call it
  // Records the later reading shows that the earlier one did not: those
  // written, less any a ring turned over again before the reading.
  std::size_t count = 0;
};

struct LaterVisit {
  SimulatedDump dump;  // an .rpk dump
  // The tables that got records, in the order of the model's layout.
  std::vector<AddedRecords> added;
  // What the counters of load cycles and of overloads grew by.
  std::int64_t load_cycles = 0;
  std::int64_t overloads = 0;
};

// `earlier` is the image of an .rpk dump and `passport` its PassportBlock; the
// reading date (entry 16) is where the new days start, and the later reading
// is `days` days after it at the same time of day. Refused for a passport of
// no known model or a model whose row has no continuation, a passport without
// a reading date, and fewer than 1 or more than 3650 days (180 for ВИТ-3,
// whose records' clocks have no year).
Result<LaterVisit> SimulateLaterVisit(const DumpImage& earlier, const PassportFields& passport, int days,
                                      std::uint64_t seed);

}  // namespace zorvel
