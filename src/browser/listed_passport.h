#pragma once
// The passport entries the file list shows of each dump (ListedPassport),
// read from every dump of a folder off the window's thread.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/local_time.h"
#include "base/stop_token.h"
#include "browser/file_list_item.h"

namespace zorvel {

ListedPassport ReadListedPassport(const std::filesystem::path& dump, const LocalDateTime& today);

// ReadListedPassport of each of `names` in `folder`, handing each result on
// as it is read (from the calling thread); ends early when `stop` asks.
void ReadListedPassports(const std::filesystem::path& folder, const std::vector<std::string>& names,
                         const std::function<void(const std::string& name, const ListedPassport&)>& each,
                         const StopToken& stop = {}, const LocalDateTime& today = Now());

}  // namespace zorvel
