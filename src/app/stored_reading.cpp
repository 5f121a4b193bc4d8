/*
 * Finishes the image in the working copy and marks it unsaved under its date, taking the current
 * time when finishing fails.
 */
#include "app/stored_reading.h"

#include "workspace/working_copy.h"

namespace zorvel {

StoredReading TakeUpStoredReading(const std::filesystem::path& working_copy_folder, const NowFn& now) {
  StoredReading taken;
  if (Result<FinishedReading> finished = FinishStoredReading(working_copy_folder, now)) {
    // Copied before the move below, which may leave the fields empty.
    taken.reading_date = finished->fields[kReadingDateEntry];
    taken.finished = std::move(*finished);
  } else {
    // Saving will say the same; the reading is still dated.
    taken.reading_date = FormatDateTime(now());
    taken.problem = finished.error().message;
  }
  if (Result<void> marked = MarkReadingUnsaved(working_copy_folder, taken.reading_date); !marked) {
    // The first problem wins: a marking error does not hide a finishing error.
    if (taken.problem.empty()) taken.problem = marked.error().message;
  }
  return taken;
}

}  // namespace zorvel
