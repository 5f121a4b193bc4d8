// Filling the largest report: the ВИТ-5С operational logs, about 7293 × 61 cells
// plus 2600 × 5 and 150 × 3, written as three arrays into a template of four
// sheets, then the workbook built and written.
//
//   bench_xlsx [--benchmark_...]            the timing
//   /usr/bin/time -v bench_xlsx --once      one fill, for the peak memory
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "spreadsheet/xlsx_workbook_sink.h"

namespace zorvel {
namespace {

// Everything a fill needs, built once by Prepared and only read by FillReport. The arrays hold one
// row and one column more than the sizes noted beside them, because MakeArray adds a spare of
// each.
struct Workload {
  std::filesystem::path folder;
  std::filesystem::path template_path;
  std::filesystem::path report_path;
  CellArray events;    // 7293 rows of 61 columns
  CellArray overload;  // 2600 × 5
  CellArray service;   // 150 × 3
};

// Builds the passport sheet first, so the three logs become sheets 2, 3 and 4, the numbers
// FillReport selects.
void MakeTemplate(const std::filesystem::path& path) {
  lxw_workbook* book = workbook_new(path.c_str());
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  lxw_worksheet* passport = workbook_add_worksheet(book, "Паспорт");
  worksheet_set_column(passport, 0, 0, 40, nullptr);
  for (int row = 0; row < 20; ++row)
    worksheet_write_string(passport, static_cast<lxw_row_t>(row), 0, "Поле паспорта", bold);
  const char* names[] = {"Журнал", "Перегрузки", "Обслуживание"};
  const int widths[] = {61, 5, 3};
  for (int sheet = 0; sheet < 3; ++sheet) {
    lxw_worksheet* log = workbook_add_worksheet(book, names[sheet]);
    for (int column = 0; column < widths[sheet]; ++column) {
      // Rows count from 0 here, so 4 is the sheet's row 5; the headings sit just above A6, where
      // the arrays begin.
      worksheet_write_string(log, 4, static_cast<lxw_col_t>(column), "Заголовок", bold);
    }
    worksheet_freeze_panes(log, 5, 0);
  }
  // Closing writes the file and frees the workbook with its sheets and formats, so none of these
  // pointers may be used afterwards.
  workbook_close(book);
}

// Row numbers, clock texts, measured values and flags, as the exporters fill them.
CellArray MakeArray(int rows, int columns) {
  // Both loops below run to and including the limit to fill the spare row and column: 150 by 3
  // makes an array of 151 by 4.
  CellArray array(static_cast<size_t>(rows + 1), static_cast<size_t>(columns + 1));
  for (int r = 0; r <= rows; ++r) {
    CellRow& row = array[static_cast<size_t>(r)];
    for (int c = 0; c <= columns; ++c) {
      CellValue& cell = row[static_cast<size_t>(c)];
      if (c == 0) {
        cell = std::int32_t{r + 1};
      } else if (c == 1) {
        char text[32];
        // Days stay within 1..28, so every month has them: r = 100 gives "17.05.2010 04:40".
        std::snprintf(text, sizeof text, "%02d.%02d.20%02d %02d:%02d", r % 28 + 1, r % 12 + 1, r % 30, r % 24, r % 60);
        cell = std::string(text);
      } else if (c % 3 == 0) {
        // Flags alternate down a column and between neighbouring flag columns: in row 1, column 3
        // gives 10 % 2 = 0 and column 6 gives 13 % 2 = 1.
        cell = std::int32_t{(r * 7 + c) % 2};
      } else {
        cell = static_cast<float>(r) * 0.37f + static_cast<float>(c) * 1.1f;
      }
    }
  }
  return array;
}

// The static is built on the first call and shared by later ones, so the template and arrays are
// made once per process.
Workload& Prepared() {
  static Workload workload = [] {
    Workload w;
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvel-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, which is why the pattern is a
    // modifiable string.
    w.folder = ::mkdtemp(pattern.data());
    w.template_path = w.folder / "rpV5C.xlsx";
    w.report_path = w.folder / "report.xlsx";
    MakeTemplate(w.template_path);
    w.events = MakeArray(7293, 61);
    w.overload = MakeArray(2600, 5);
    w.service = MakeArray(150, 3);
    return w;
  }();
  return workload;
}

bool FillReport(const Workload& w) {
  XlsxWorkbookSink sink(w.report_path);
  // The chain stops at the first failure. A sheet must be selected before its array is written,
  // and Finish comes last. The ranges leave out the spare row and column: A6 to BI7298 is 7293
  // rows by 61 columns.
  bool ok = sink.OpenTemplate(w.template_path).ok() && sink.SelectSheet(2).ok() &&
            sink.WriteArray("A6", "BI7298", w.events).ok() && sink.SelectSheet(3).ok() &&
            sink.WriteArray("A6", "E2605", w.overload).ok() && sink.SelectSheet(4).ok() &&
            sink.WriteArray("A6", "C155", w.service).ok() && sink.Finish().ok();
  return ok;
}

void BM_FillVit5cReport(benchmark::State& state) {
  // Called ahead of the loop so that building the template and arrays stays out of the timing.
  const Workload& w = Prepared();
  for (auto _ : state) {
    if (!FillReport(w)) {
      state.SkipWithError("filling the report failed");
      break;
    }
  }
  state.counters["report_bytes"] = static_cast<double>(std::filesystem::file_size(w.report_path));
  // Counts the cells inside the written ranges, 458323 in all, without the spares.
  state.counters["cells"] = 7293.0 * 61 + 2600.0 * 5 + 150.0 * 3;
}
BENCHMARK(BM_FillVit5cReport)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The library's help knows nothing of --once.
void PrintHelp() {
  std::printf(
      "bench_xlsx --once                         one fill, for the peak memory (/usr/bin/time -v)\n"
      "bench_xlsx [--benchmark_...]              the timing:\n\n");
  benchmark::PrintDefaultHelp();
}

}  // namespace
}  // namespace zorvel

int main(int argc, char** argv) {
  // Handled before the library sees the arguments, and only when --once is the sole one.
  if (argc == 2 && std::strcmp(argv[1], "--once") == 0) {
    const zorvel::Workload& w = zorvel::Prepared();
    bool ok = zorvel::FillReport(w);
    std::printf("%s (%ju bytes)\n", ok ? "report written" : "FAILED",
                static_cast<std::uintmax_t>(ok ? std::filesystem::file_size(w.report_path) : 0));
    std::error_code ec;
    // The error code overload does not throw on a file system error, and the exit code still tells
    // only whether the fill succeeded.
    std::filesystem::remove_all(w.folder, ec);
    return ok ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv, zorvel::PrintHelp);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  // Gives the same workload the benchmark used, so the folder removed is the one holding its
  // template and report.
  std::filesystem::remove_all(zorvel::Prepared().folder, ec);
  return 0;
}
