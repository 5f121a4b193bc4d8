#pragma once
// The report request: everything done before the conversion run starts. For a
// .sai or .pkd dump a working copy in .rpk layout is made, the layout file is
// chosen by model and recorder version and read. The prepared report holds its
// own copies of everything the run needs, so nothing can change under the run.
//
// The working copy is the run's own, in memory. The recorder tool's program
// wrote it to "default.tmp" of the program folder, which is also where an
// unsaved reading waits: a report on a foreign dump destroyed that reading, and
// two reports at once could each read the other's dump. "default.tmp" now
// belongs to the reading alone, and any number of runs may share a program
// folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/local_time.h"
#include "base/result.h"
#include "dump/dump_format.h"
#include "workspace/data_locations.h"

namespace zorvel {

inline constexpr std::string_view kNoLayoutStatus = "Нет библиотеки.";
// The version map's "no entry" value, and the layout name when no model matches.
inline constexpr std::string_view kNoLayoutName = "нет";

struct ReportRequest {
  // The shipped data.
  std::filesystem::path program_folder;
  // Looked in before program_folder for each data file by name (the user's own
  // data folder of an installed program); empty for none.
  std::filesystem::path user_data_folder;
  std::filesystem::path work_folder;
  std::string file_name;    // the selected dump, as in the file name edit (UTF-8)
  PassportFields passport;  // entry 0 the model; 1..16 as the passport edits show them
  char decimal_separator = ',';
  // The dump's bytes when the caller read them already (RequestForFile): the
  // run takes everything from them and never opens the file again, so a file
  // replaced meanwhile cannot pair one version's passport with another's logs.
  std::optional<std::string> source_bytes;
  // What a dump that holds no reading time of its own is dated against (the
  // years of ВИТ-3 records); none: the computer's clock when it is prepared.
  std::optional<LocalDateTime> request_time;
};

struct PreparedReport {
  std::filesystem::path program_folder;
  std::filesystem::path user_data_folder;
  std::filesystem::path source_path;  // the dump itself
  // For a .sai or .pkd dump: its .rpk-layout copy with the passport as edited,
  // which the run reads instead of the file.
  std::optional<std::string> working_copy;
  std::filesystem::path layout_path;
  std::vector<std::string> layout_lines;  // UTF-8
  std::string model_designation;          // entry 0
  std::string recorder_version;           // entry 1
  std::string reading_time;               // entry 16
  LocalDateTime request_time;             // the request's, or the clock's when it gave none
  char decimal_separator = ',';
};

// The layout file of the model row with this designation ("rpV5M.dll" for
// "ВИТ-5М" ...); "нет" for anything else.
std::string_view DefaultLayoutName(std::string_view designation);

// Sets the request's folders from `locations`, so the window and zorvel-cli
// read in the same places.
void UseLocations(ReportRequest& request, const DataLocations& locations);

// The layout file name for model and version: the version map's entry (the
// user's own map when there is one), else the model's default. Fails only
// when the version map exists but cannot be read.
Result<std::string> ChooseLayoutName(const std::filesystem::path& user_data_folder,
                                     const std::filesystem::path& program_folder, std::string_view designation,
                                     std::string_view version);

// A request for the dump file `dump` with the passport the file browser shows
// for it, both taken from one reading of the file (source_bytes). The error
// names the file and what failed.
Result<ReportRequest> RequestForFile(const std::filesystem::path& dump, const DataLocations& locations,
                                     char decimal_separator);

// The same from the file's bytes read already; `today` completes a passport
// that holds no reading date.
ReportRequest RequestForBytes(const std::filesystem::path& dump, std::string bytes, const DataLocations& locations,
                              char decimal_separator, const LocalDateTime& today);

// Errors are the status text to show: when the layout file cannot be opened,
// "Нет библиотеки." followed by why (no known model, or the layout file looked
// for and what failed), otherwise a text that names the file and what failed.
Result<PreparedReport> PrepareReport(const ReportRequest& request);

}  // namespace zorvel
