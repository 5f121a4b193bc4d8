/*
 * Runs a save as a fixed sequence in which a step can end it early: name check, question about a
 * damaged reading, loading of the image, check of the target, question about replacing, write,
 * register. Errors go through one helper that logs and returns them, while a refusal by the
 * engineer returns unlogged as declined. The search for a free damaged name uses the same
 * existence test as the save.
 */
#include "app/save_reading.h"

#include <system_error>

#include "base/trace_log.h"
#include "base/utf8_path.h"
#include "dump/dump_file_name.h"
#include "dump/rpk_file.h"

namespace zorvel {

namespace fs = std::filesystem;

namespace {

// Links are not followed, so a dangling link counts as an existing file. A status that cannot be
// read for another reason is not not_found either, so the name then counts as taken.
bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// `end` keeps its default, kFailed. The message is logged before it is moved into the outcome.
SaveOutcome Failed(std::string message) {
  TraceError("save", message);
  SaveOutcome outcome;
  outcome.message = std::move(message);
  return outcome;
}

}  // namespace

SaveOutcome SaveReading(const ReadingToSave& reading, const SaveQuestions& questions, RegisterInPassing* in_passing) {
  if (std::optional<std::string> problem = DumpNameProblem(reading.name)) return Failed(*problem);
  if (reading.damaged && questions.save_damaged && !questions.save_damaged()) {
    SaveOutcome declined;
    declined.end = SaveEnd::kDeclined;
    declined.message = "Чтение с ошибкой контрольной суммы не сохранено.";
    return declined;
  }
  // Read before anything is asked about the target: a working copy that is
  // gone leaves the reading in the window, and nothing else happens.
  Result<DumpImage> image = ReadDumpImage(reading.working_copy);
  if (!image) return Failed(image.error().message);

  const std::string file_name = WithRpkExtension(reading.name);
  const fs::path target = reading.folder / PathFromUtf8(file_name);
  // Checked before the replace question, so the engineer is not asked about a file that may not be
  // replaced anyway.
  if (Result<void> allowed = reading.untouchable.Check(target); !allowed) return Failed(allowed.error().message);
  if (Exists(target) && questions.replace_existing && !questions.replace_existing(file_name)) {
    SaveOutcome declined;
    declined.end = SaveEnd::kDeclined;
    return declined;
  }
  if (Result<void> written = WriteRpkFile(target, *image, reading.fields, reading.untouchable); !written) {
    return Failed(written.error().message);
  }
  Trace("save", "дамп сохранен: " + PathToUtf8(target) + (reading.damaged ? " (ошибка контрольной суммы)" : ""));
  // `in_passing` may be null; the dump is then saved without being registered.
  if (in_passing && !reading.damaged) in_passing->Add({target});

  SaveOutcome saved;
  saved.end = SaveEnd::kSaved;
  saved.path = target;
  saved.file_name = file_name;
  return saved;
}

std::string FreeDamagedDumpName(const fs::path& folder, const std::string& name) {
  const std::string tagged = DamagedDumpName(name);
  // Only the last extension is cut. If the tagged name were "a.rpk" and taken, the stem "a" would
  // give "a (2).rpk", then "a (3).rpk". The result is free only at the moment of the test; nothing
  // reserves it.
  const std::string stem = PathToUtf8(PathFromUtf8(tagged).stem());
  std::string candidate = tagged;
  for (int number = 2; Exists(folder / PathFromUtf8(candidate)); ++number)
    candidate = stem + " (" + std::to_string(number) + ").rpk";
  return candidate;
}

}  // namespace zorvel
