#pragma once
// What a visit protocol says: the crane and its recorder, this reading and
// the one before it, the counters then and now, the overloads since, what
// each log gained and covers, the charts of the period and the service
// company's operator. Gathered from a reading's logs and their comparison with
// the previous reading, so its numbers are those `zorvel-cli compare` shows
// for the same two dumps; laid out on paper by protocol_pdf.h.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "logs/dump_compare.h"
#include "logs/dump_logs.h"
#include "protocol/certificate_validity.h"

namespace zorvel {

// How many of the largest overloads a protocol lists; the rest are counted.
inline constexpr std::size_t kListedOverloads = 20;

struct ProtocolCounter {
  std::string name;
  std::string then;  // empty for a first reading or a field the previous reading lacked
  std::string now;
  // As the comparison shows it ("+1861", "+162:21:00"); empty when the value
  // did not change or is no number.
  std::string growth;
  bool changed = false;
};

struct ProtocolLog {
  std::string title;
  // Records it holds now that the previous reading did not; none for a first
  // reading.
  std::optional<std::size_t> gained;
  std::size_t records = 0;
  std::string first, last;  // dates of its earliest and latest record; empty without dates
  // Records whose checksum failed and that the report leaves out; none when
  // it is not known.
  std::optional<std::size_t> damaged;
};

struct ProtocolOverloads {
  bool kept = false;  // the recorder keeps an overload log
  std::string title;
  std::vector<std::string> columns;
  std::size_t count = 0;  // since the previous reading (all the log holds for a first reading)
  // The largest `kListedOverloads`, largest first, as their cells show them.
  std::vector<std::vector<std::string>> largest;
  std::size_t more = 0;  // count − largest.size()
  // The load column the order follows; none when the log has none.
  std::optional<std::size_t> load_column;
  // The counter of overloads, for a recorder without an overload log.
  std::string counter_growth;
};

struct RecordsInMonth {
  int year = 0, month = 0;
  std::size_t records = 0;
};

struct ChartPoint {
  double at = 0;  // spreadsheet serial
  double value = 0;
};

struct ProtocolCharts {
  std::string log_title;              // the log the charts are drawn from
  std::vector<RecordsInMonth> per_month;  // every month from the first to the last, empty ones too
  std::string load_name;              // its load column
  std::vector<ChartPoint> load;       // in time order
};

struct ServiceFields {
  std::string company, operator_name, certificate, valid_until;
  CertificateValidity validity;
  std::string warning;  // CertificateWarning
};

struct VisitProtocol {
  std::filesystem::path dump;
  std::string crane_model, crane_serial, crane_registration, crane_owner;
  std::string recorder_model, recorder_serial, recorder_version;
  std::string reading_date;
  bool first_reading = true;
  std::filesystem::path previous_dump;
  std::string previous_reading_date;
  // Where the previous reading came from: "--previous", the register or the folder.
  std::string previous_source;
  std::vector<ProtocolCounter> counters;
  ProtocolOverloads overloads;
  std::vector<ProtocolLog> logs;
  ProtocolCharts charts;
  ServiceFields service;
};

// `previous` and `comparison` together, or neither for a first reading.
VisitProtocol GatherVisitProtocol(const DumpLogs& now, const DumpLogs* previous, const DumpComparison* comparison);

}  // namespace zorvel
