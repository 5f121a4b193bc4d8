#pragma once
// The pieces of `zorvel-cli report --batch` that are not the report itself:
// which entries of the folder are dumps, the report name of each, and a small
// pool of workers whose results come out in the order of the entries.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zorvel::cli {

struct BatchListing {
  // Entries named as dumps (.rpk, .sai, .pkd), sorted; folders are left out.
  // An entry that cannot be looked at (a link loop, a file that vanished)
  // stays in: its own report fails with the reason.
  std::vector<std::filesystem::path> dumps;
  // Set when the folder could not be read to its end; `dumps` holds what was
  // read before.
  std::string error;
};
BatchListing ListBatch(const std::filesystem::path& folder);

// The report of each dump: its name with ".xlsx" in place of the extension,
// and " (2)", " (3)"... for a name an earlier dump of the batch already took,
// as the window numbers its reports.
std::vector<std::filesystem::path> BatchOutputNames(const std::vector<std::filesystem::path>& dumps,
                                                    const std::filesystem::path& out_dir);

// Why each report name may not be written, empty where it may: a name that
// is a link leading out of `out_dir`, or to the file an earlier name of the
// batch leads to (both reports would say they were made and one would be
// lost), or one that cannot be resolved at all.
std::vector<std::string> RefusedBatchOutputs(const std::vector<std::filesystem::path>& outputs,
                                             const std::filesystem::path& out_dir);

// Runs work(0) .. work(count - 1) on up to `workers` threads and calls
// done(i) for each finished index in ascending order, on the calling thread,
// as soon as i and every index before it are finished. `keep_going` is asked
// before each new index is started; done is called only for started ones.
void RunInOrder(std::size_t count, unsigned workers, const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t)>& done, const std::function<bool()>& keep_going);

// Workers for a batch on this machine: one on each core, no more than dumps.
unsigned BatchWorkers(std::size_t count);

}  // namespace zorvel::cli
