#include "report_batch.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "base/file_io.h"
#include "base/output_target.h"
#include "base/system_error_text.h"
#include "base/utf8_path.h"
#include "dump/dump_format.h"

namespace zorvel::cli {

BatchListing ListBatch(const std::filesystem::path& folder) {
  BatchListing listing;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) {
    listing.error = "Не удалось прочитать папку " + Quoted(folder) + ": " + SystemErrorText(ec.value());
    return listing;
  }
  // Only the calls that take an error code: an entry that cannot be looked
  // at must not end the listing (a link loop used to abort the program).
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::filesystem::path& path = it->path();
    if (KindOfFile(PathToUtf8(path.filename())) == DumpKind::kOther) continue;
    std::error_code type_ec;
    if (it->is_directory(type_ec) && !type_ec) continue;
    listing.dumps.push_back(path);
  }
  if (ec) listing.error = "Не удалось дочитать папку " + Quoted(folder) + ": " + SystemErrorText(ec.value());
  std::sort(listing.dumps.begin(), listing.dumps.end());
  return listing;
}

std::vector<std::filesystem::path> BatchOutputNames(const std::vector<std::filesystem::path>& dumps,
                                                    const std::filesystem::path& out_dir) {
  std::set<std::string> used;
  std::vector<std::filesystem::path> names;
  names.reserve(dumps.size());
  for (const std::filesystem::path& dump : dumps) {
    std::string stem = PathToUtf8(dump.stem());
    // A dump whose name is all extension (".rpk") still gets a name.
    if (stem.empty() || stem == "." || stem == "..") stem = "Отчет";
    std::string name = stem + ".xlsx";
    for (int number = 2; used.count(name) > 0; ++number) name = stem + " (" + std::to_string(number) + ").xlsx";
    used.insert(name);
    names.push_back(out_dir / PathFromUtf8(name));
  }
  return names;
}

namespace {

// Whether `path` is `folder` or below it; both already made canonical.
bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
  // Compared component by component, not as text: /out2/a.xlsx is not within /out, though the
  // string starts the same. The folder itself counts as within.
  auto [folder_end, path_end] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return folder_end == folder.end();
}

}  // namespace

std::vector<std::string> RefusedBatchOutputs(const std::vector<std::filesystem::path>& outputs,
                                             const std::filesystem::path& out_dir) {
  std::vector<std::string> refused(outputs.size());
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(out_dir, ec);
  std::map<std::filesystem::path, std::size_t> taken;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    Result<std::filesystem::path> resolved = ResolveOutputTarget(outputs[i]);
    if (!resolved.ok()) {
      refused[i] = resolved.error().message;
      continue;
    }
    const std::filesystem::path real = std::filesystem::weakly_canonical(*resolved, ec);
    if (ec || !IsWithin(real, folder)) {
      refused[i] = "Нельзя записать файл " + Quoted(outputs[i]) + ": ссылка ведет за пределы папки " + Quoted(out_dir) +
                   " (к " + Quoted(*resolved) + ")";
      continue;
    }
    // Only outputs that passed the checks above claim a file. The stored index is that of the
    // first claimant, so the message can name it.
    auto [earlier, first] = taken.emplace(real, i);
    if (!first) {
      refused[i] = "Нельзя записать файл " + Quoted(outputs[i]) + ": ссылка ведет к тому же файлу, что и " +
                   Quoted(outputs[earlier->second]) + " в этом пакете";
    }
  }
  return refused;
}

// One report at a time on each core: a report peaks at about 45 MB, so a
// machine's memory binds long after its cores do.
unsigned BatchWorkers(std::size_t count) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::min<std::size_t>(cores, std::max<std::size_t>(count, 1)));
}

void RunInOrder(std::size_t count, unsigned workers, const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t)>& done, const std::function<bool()>& keep_going) {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<char> finished(count, 0);
  std::size_t next = 0;
  unsigned running = workers;

  auto worker = [&] {
    for (;;) {
      std::size_t index;
      {
        std::lock_guard lock(mutex);
        // keep_going runs under the mutex, so its calls never overlap, but a slow one holds up
        // every worker and the ordered reporting.
        if (next == count || !keep_going()) break;
        index = next++;
      }
      work(index);
      {
        std::lock_guard lock(mutex);
        finished[index] = 1;
      }
      changed.notify_all();
    }
    {
      std::lock_guard lock(mutex);
      --running;
    }
    changed.notify_all();
  };

  std::vector<std::thread> threads;
  for (unsigned i = 0; i < workers; ++i) threads.emplace_back(worker);
  for (std::size_t index = 0; index < count; ++index) {
    // If index 1 finishes before index 0, it waits here until done(0) has returned. Reading the
    // flag under the mutex also makes what work(index) wrote visible to done.
    std::unique_lock lock(mutex);
    // With every worker gone, an index not finished was never started.
    changed.wait(lock, [&] { return finished[index] != 0 || running == 0; });
    // Indexes are handed out in ascending order, so once one was never started, no later one was
    // either.
    if (finished[index] == 0) break;  // never started: the batch was stopped
    // Released before done, so that workers can take and finish other indexes while it runs.
    lock.unlock();
    done(index);
  }
  for (std::thread& t : threads) t.join();
}

}  // namespace zorvel::cli
