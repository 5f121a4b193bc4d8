#pragma once
// What follows a stored reading, shared by the window and the command line:
// the image in "default.tmp" becomes a proposed new dump. In order: the date
// of reading goes into entry 16, the passport is decoded by the ВИТ-5С layout,
// the model detection runs (a recognised model empties entries 0..15, names
// itself in entry 0 and decodes its own passport; none leaves the ВИТ-5С
// texts and "нет" in entry 0), and a file name is proposed.
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "base/local_time.h"
#include "base/result.h"
#include "dump/device_model.h"
#include "dump/dump_format.h"

namespace zorvel {

inline constexpr const char* kNoModelText = "нет";

struct FinishedReading {
  PassportFields fields;
  std::optional<DeviceModel> model;  // the picture to mark; none when "нет"
  std::string proposed_name;         // crane model " №" serial " " date ".rpk"
};

using NowFn = std::function<LocalDateTime()>;

// `now` is asked anew at each step that needs the time, as the window does.
FinishedReading FinishReadingOf(std::span<const std::uint8_t> image, const NowFn& now = Now);

// The same on the working copy of `program_folder`; fails only when the file
// cannot be read.
Result<FinishedReading> FinishStoredReading(const std::filesystem::path& program_folder, const NowFn& now = Now);

}  // namespace zorvel
