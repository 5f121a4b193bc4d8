#pragma once
// Saving a reading: the image of the working copy and the passport as the
// engineer checked it become an .rpk dump, which then goes to the register in
// passing. The window and `zorvel-cli read -o` both save through here; they
// differ only in how they answer the questions.
#include <filesystem>
#include <functional>
#include <string>

#include "app/register_in_passing.h"
#include "base/output_target.h"
#include "dump/dump_format.h"

namespace zorvel {

struct ReadingToSave {
  std::filesystem::path working_copy;  // the image as read
  std::filesystem::path folder;
  std::string name;  // as typed or proposed; ".rpk" is added when missing
  PassportFields fields;
  bool damaged = false;  // the transfer checksum failed
  ProtectedFiles untouchable;
};

// What only the engineer can decide. An unset question is answered "yes".
struct SaveQuestions {
  std::function<bool()> save_damaged;
  std::function<bool(const std::string& file_name)> replace_existing;
};

enum class SaveEnd { kSaved, kDeclined, kFailed };

struct SaveOutcome {
  SaveEnd end = SaveEnd::kFailed;
  std::filesystem::path path;  // the dump written
  std::string file_name;       // its name in `folder`
  // Why it failed, or what a declined damaged reading means; empty when the
  // engineer only declined to replace a file.
  std::string message;
};

// Nothing is written unless every check passed and every question was
// answered "yes"; the working copy stays as it was whatever happens. A dump
// saved from a damaged transfer is not a reading of the crane and stays out
// of the register.
SaveOutcome SaveReading(const ReadingToSave& reading, const SaveQuestions& questions, RegisterInPassing* in_passing);

// A name for a damaged reading beside `name` that no file in `folder` has:
// the tagged name, numbered " (2)", " (3)"... when taken, so that a good dump
// is never replaced by a damaged one without a question.
std::string FreeDamagedDumpName(const std::filesystem::path& folder, const std::string& name);

}  // namespace zorvel
