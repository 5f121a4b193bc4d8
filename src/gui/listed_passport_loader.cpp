/*
 * Reads passports on a worker thread and hands them to the loader's own thread through queued
 * calls. A start first ends the previous reading, answers unchanged dumps from the cache and gives
 * the rest to a new thread. The cache is touched only on the loader's thread, so it needs no lock.
 */
#include "gui/listed_passport_loader.h"

#include <QMetaObject>

#include "browser/listed_passport.h"

namespace zorvel {

ListedPassportLoader::ListedPassportLoader(QObject* parent) : QObject(parent) {}

ListedPassportLoader::~ListedPassportLoader() { stop(); }

void ListedPassportLoader::stop() {
  // Set before the join, so that the worker can end early; it also makes results still waiting in
  // the queue drop themselves, even when their thread has finished.
  if (stop_) stop_->store(true);
  if (thread_.joinable()) thread_.join();
}

void ListedPassportLoader::start(const std::string& folder, const std::vector<FileListItem>& items) {
  stop();
  // The cache is keyed by caption alone, so an equally named dump of another folder would match.
  if (folder != folder_) known_.clear();
  folder_ = folder;
  std::vector<std::string> to_read;
  std::map<std::string, std::string> dates;
  for (const FileListItem& item : items) {
    if (item.image != FileListImage::kDumpFile) continue;
    const std::string& date = item.sub_items[kDateSubItem];
    auto known = known_.find(item.caption);
    if (known != known_.end() && known->second.file_date == date) {
      // Emitted inside start itself, before it returns.
      emit passportRead(item.caption, known->second.passport);
      continue;
    }
    to_read.push_back(item.caption);
    dates[item.caption] = date;
  }
  if (to_read.empty()) return;
  // Each reading has flags of its own: a replaced one may still be finishing
  // its last file when the next starts.
  stop_ = std::make_shared<std::atomic<bool>>(false);
  done_ = std::make_shared<std::atomic<bool>>(false);
  thread_ = std::thread([this, folder, to_read, dates, stop = stop_, done = done_] {
    ReadListedPassports(
        folder, to_read,
        [&](const std::string& caption, const ListedPassport& passport) {
          const std::string date = dates.at(caption);
          // Handed on on the window's thread; dropped there when this reading
          // was replaced meanwhile.
          QMetaObject::invokeMethod(
              this,
              [this, stop, caption, date, passport] {
                if (stop->load()) return;
                // Stored with the date from the listing, so a later listing with another date
                // reads the dump again.
                known_[caption] = {date, passport};
                emit passportRead(caption, passport);
              },
              Qt::QueuedConnection);
        },
        StopToken(stop.get()));
    done->store(true);
  });
}

}  // namespace zorvel
