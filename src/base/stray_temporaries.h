#pragma once
// The names of the hidden temporaries an atomic write leaves beside its
// target when its process is killed between naming its data and the end of
// the commit: ".NAME.PID-TAG", the writer's process id, then a number or
// letters. The next save of the same target removes those of processes gone.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zorvel {

// ".NAME." for the target NAME.
std::string TemporaryPrefix(const std::filesystem::path& target);

// The process id of a temporary of `prefix`, or 0 when `name` is not one.
std::int64_t WriterOfTemporary(std::string_view name, std::string_view prefix);

}  // namespace zorvel
