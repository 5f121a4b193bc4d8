#pragma once
// Where the fixed logs of ВИТ-5С, ВИТ-5Б and ВИТ-3 lie in a dump and which
// cells of the report show them. The logs' places do not come from the layout
// file; they are the recorders' own and are named here once. Offsets are dump
// offsets, which equal .rpk file offsets.
#include <cstdint>
#include <string_view>

namespace zorvel::oper_layout {

// A run of fixed-size records: a plain log or a ring.
struct RecordRegion {
  std::int64_t offset;
  int record_size;
  int count;
  constexpr std::int64_t Bytes() const { return std::int64_t{record_size} * count; }
};

// The report range a log fills: worksheet, corner cells and its size in cells.
struct ReportRange {
  int sheet;
  std::string_view first;
  std::string_view last;
  int rows;
  int columns;
};

// ВИТ-5С ----------------------------------------------------------------------

inline constexpr RecordRegion kV5cOperLog{0, 32, 7260};
// The ring pointers count from the start of the second memory area.
inline constexpr std::int64_t kV5cSecondArea = 232320;
// Three 16-bit copies of each ring pointer, one after the other.
inline constexpr std::int64_t kV5cOverloadPointerCopies = 234077;
inline constexpr std::int64_t kV5cKdsPointerCopies = 234083;
inline constexpr RecordRegion kV5cOverloadRing{234340, 10, 2600};
inline constexpr RecordRegion kV5cKdsRing{260344, 10, 150};

inline constexpr ReportRange kV5cOverloadRange{2, "A5", "E2604", 2600, 5};
inline constexpr ReportRange kV5cKdsRange{3, "A5", "C154", 150, 3};
inline constexpr ReportRange kV5cOperRange{4, "A7", "BI7299", 7293, 61};

// ВИТ-5Б ----------------------------------------------------------------------

// 32-bit signed pointer (a dump offset) followed by its bitwise complement.
inline constexpr std::int64_t kV5bOperPointerPair = 382;
inline constexpr RecordRegion kV5bOverloadLog{766, 10, 3200};
inline constexpr RecordRegion kV5bOperRing{32768, 32, 7168};
// Overload records sum bytes 0..8, operational records bytes 0..30.
inline constexpr int kV5bOverloadSummedBytes = 9;
inline constexpr int kV5bOperSummedBytes = 31;

// A counted table of value pairs: 16-bit entry count, then 4-byte entries.
struct PairTable {
  std::int64_t count_offset;
  int capacity;
  ReportRange range;
  int progress_after;
  static constexpr int kEntrySize = 4;
  constexpr std::int64_t EntriesOffset() const { return count_offset + 2; }
};

inline constexpr PairTable kV5bPairTables[] = {
    {262256, 40, {3, "B14", "C53", 40, 2}, 80},
    {262420, 40, {3, "F14", "G53", 40, 2}, 85},
    {262584, 20, {3, "J14", "K33", 20, 2}, 90},
    {262668, 20, {3, "N14", "O33", 20, 2}, 95},
};

inline constexpr ReportRange kV5bOverloadRange{2, "A5", "D3204", 3200, 4};
inline constexpr ReportRange kV5bOperRange{4, "A7", "BX7174", 7168, 76};
inline constexpr int kV5bProgressAfterOverloads = 75;

// ВИТ-3 -----------------------------------------------------------------------

inline constexpr RecordRegion kV3OperLog{0, 24, 11000};
inline constexpr ReportRange kV3OperRange{2, "A7", "AI11006", 11000, 35};

}  // namespace zorvel::oper_layout
