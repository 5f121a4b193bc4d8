#pragma once
// Taking up the image a reading has just stored in the working copy: the
// finishing steps (date of reading, model, decoded passport, proposed name)
// and the mark that keeps it offered until it is saved, so that a program
// that ends first loses nothing. The window shows the outcome; `zorvel-cli
// read` saves it at once or leaves it marked.
#include <filesystem>
#include <optional>
#include <string>

#include "acquisition/finish_reading.h"

namespace zorvel {

struct StoredReading {
  // Empty when the working copy could not be read; `problem` says why.
  std::optional<FinishedReading> finished;
  // The finished passport's date of reading, or the time now without one.
  std::string reading_date;
  // Why the image could not be read, or why it could not be marked as not
  // saved yet (then only the offer after a crash is lost).
  std::string problem;
};

StoredReading TakeUpStoredReading(const std::filesystem::path& working_copy_folder, const NowFn& now = Now);

}  // namespace zorvel
