/*
 * Turns a selected dump into a PreparedReport that a conversion run can work from without going
 * back to the request. RequestForFile reads the bytes once and hands them to RequestForBytes,
 * which derives the passport from those same bytes. PrepareReport then copies the passport
 * entries, settles which bytes the run reads, and picks, finds and reads the layout file. The
 * model and version entries of the request's passport steer the layout choice, so edits made there
 * take effect. A failure at any step ends the preparation with a text meant for the user.
 */
#include "report/report_request.h"

#include "base/file_io.h"
#include "base/ini_file.h"
#include "base/local_time.h"
#include "base/utf8_path.h"
#include "dump/device_model.h"
#include "dump/dump_passport.h"
#include "dump/models/all_models.h"
#include "dump/rpk_file.h"
#include "report/conversion_run.h"
#include "report/data_file_lookup.h"
#include "report/layout_file.h"
#include "workspace/program_folder_path.h"

namespace zorvel {

std::string_view DefaultLayoutName(std::string_view designation) {
  std::optional<DeviceModel> model = ModelFromDesignation(designation);
  return model ? MapOf(*model).layout_file : kNoLayoutName;
}

void UseLocations(ReportRequest& request, const DataLocations& locations) {
  request.program_folder = locations.shipped_data;
  request.user_data_folder = locations.user_data;
}

Result<std::string> ChooseLayoutName(const std::filesystem::path& user_data_folder,
                                     const std::filesystem::path& program_folder, std::string_view designation,
                                     std::string_view version) {
  Result<std::filesystem::path> map_path =
      FindDataFile(user_data_folder, program_folder, kVersionMapName, "карты версий");
  if (!map_path.ok()) return map_path.error();
  Result<IniFile> map = IniFile::Load(*map_path);
  if (!map.ok()) return map.error();
  // The fallback value equals the map's own "нет", so a missing entry and an explicit "нет" both
  // go on to the model's default. The result can still be "нет" when the designation matches no
  // model; NoLayoutStatus relies on that to choose its wording.
  std::string name = map->GetString(designation, version, kNoLayoutName);
  if (name == kNoLayoutName) name = DefaultLayoutName(designation);
  return name;
}

namespace {

// "Нет библиотеки." and why, in plain words: a model the program does not
// know (and so no layout of its own), or the layout file the model asks for
// and why it cannot be opened.
std::string NoLayoutStatus(const ReportRequest& request, const std::string& layout_name,
                           const std::string& open_failure) {
  std::string status(kNoLayoutStatus);
  const std::string& model = request.passport[kModelEntry];
  // ChooseLayoutName has already tried the model's default, so "нет" here means the model is
  // unknown. The open failure is left out of this branch, because it would only concern a file
  // called "нет".
  if (layout_name == kNoLayoutName) {
    if (request.file_name.empty()) return status + " Файл для отчета не выбран.";
    status +=
        " Модель регистратора не определена (файл " + Quoted(request.work_folder / PathFromUtf8(request.file_name));
    if (!model.empty()) status += ", в паспорте записано \"" + model + "\"";
    return status + ").";
  }
  return status + " Модель " + model + ", версия РП \"" + request.passport[kRecorderVersionEntry] +
         "\": " + open_failure + ".";
}

}  // namespace

ReportRequest RequestForBytes(const std::filesystem::path& dump, std::string bytes, const DataLocations& locations,
                              char decimal_separator, const LocalDateTime& today) {
  ReportRequest request;
  UseLocations(request, locations);
  // A bare name such as "a.sai" has no parent path, so "." stands in and the later join gives
  // "./a.sai".
  request.work_folder = dump.has_parent_path() ? dump.parent_path() : std::filesystem::path(".");
  request.file_name = PathToUtf8(dump.filename());
  // Must come before the bytes are moved into source_bytes below, since the passport is read from
  // them.
  request.passport = PassportOfBytes(dump, bytes, today);
  request.decimal_separator = decimal_separator;
  request.source_bytes = std::move(bytes);
  request.request_time = today;
  return request;
}

Result<ReportRequest> RequestForFile(const std::filesystem::path& dump, const DataLocations& locations,
                                     char decimal_separator) {
  ReadOutcome read = ReadWholeFile(dump, kMaxSourceBytes);
  if (!read.ok) return Error{read.error.message};
  // One clock reading serves both as the date that completes the passport and as the request time,
  // so the two cannot disagree.
  return RequestForBytes(dump, std::move(read.bytes), locations, decimal_separator, Now());
}

Result<PreparedReport> PrepareReport(const ReportRequest& request) {
  PreparedReport report;
  report.program_folder = request.program_folder;
  report.user_data_folder = request.user_data_folder;
  report.model_designation = request.passport[kModelEntry];
  report.reading_time = request.passport[kReadingDateEntry];
  report.request_time = request.request_time.value_or(Now());
  report.recorder_version = request.passport[kRecorderVersionEntry];
  report.decimal_separator = request.decimal_separator;
  report.source_path = request.work_folder / PathFromUtf8(request.file_name);

  DumpKind kind = KindOfFile(request.file_name);
  // A foreign dump is always rebuilt. Any other dump is copied unchanged when its bytes are at
  // hand; otherwise working_copy stays empty and source_path is what remains to read. In the
  // unchanged copy the passport block keeps its stored content, and edited entries reach the run
  // only through the report's own fields.
  if (kind == DumpKind::kSai || kind == DumpKind::kPkd) {
    // The run reads every dump in .rpk layout, passport block included; a
    // foreign dump gets one as a working copy with the passport as edited.
    Result<DumpImage> image =
        request.source_bytes ? DumpImageOfBytes(*request.source_bytes) : ReadDumpImage(report.source_path);
    if (!image.ok()) return image.error();
    report.working_copy = BuildRpkBytes(*image, request.passport);
  } else if (request.source_bytes) {
    report.working_copy = *request.source_bytes;
  }

  Result<std::string> name = ChooseLayoutName(request.user_data_folder, request.program_folder,
                                              request.passport[kModelEntry], request.passport[kRecorderVersionEntry]);
  if (!name.ok()) return name.error();
  Result<std::filesystem::path> layout_path =
      FindDataFile(request.user_data_folder, request.program_folder, *name, "описания отчета");
  // The version map's name is appended because the layout name looked for may have come from an
  // entry there.
  if (!layout_path.ok()) return Error{layout_path.error().message + " (" + std::string(kVersionMapName) + ")"};
  report.layout_path = *layout_path;

  LayoutReadOutcome layout = ReadLayoutFile(report.layout_path);
  if (!layout.ok) {
    // Only a file that cannot be opened gets the "Нет библиотеки." status; other read failures
    // keep their own text.
    if (layout.error.kind == LayoutReadFailure::kCannotOpen) {
      return Error{NoLayoutStatus(request, *name, layout.error.message)};
    }
    return Error{layout.error.message};
  }
  report.layout_lines = std::move(layout.lines);
  return report;
}

}  // namespace zorvel
