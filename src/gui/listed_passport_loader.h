#pragma once
// Reads the passports the file list shows (ListedPassport) of a folder's
// dumps on a thread of its own, so that a folder of many dumps lists at once
// and its passport columns fill in as they are read. A new folder or listing
// stops the reading of the previous one; results of a reading that was
// replaced never arrive. Destroying the loader stops and waits for it.
#include <QObject>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "browser/file_list_item.h"

namespace zorvel {

class ListedPassportLoader : public QObject {
  Q_OBJECT
 public:
  explicit ListedPassportLoader(QObject* parent = nullptr);
  ~ListedPassportLoader() override;

  // Reads the dumps of `items` in `folder`. A dump whose file time has not
  // changed since it was read is handed on at once from what was read then.
  void start(const std::string& folder, const std::vector<FileListItem>& items);
  void stop();
  // No reading is under way (all results handed on or waiting in the queue).
  bool idle() const { return !thread_.joinable() || done_->load(); }

 signals:
  void passportRead(const std::string& caption, const zorvel::ListedPassport& passport);

 private:
  struct Known {
    std::string file_date;
    ListedPassport passport;
  };

  std::string folder_;
  // What was read, by caption, for the folder being shown.
  std::map<std::string, Known> known_;
  std::shared_ptr<std::atomic<bool>> stop_;
  std::shared_ptr<std::atomic<bool>> done_ = std::make_shared<std::atomic<bool>>(true);
  std::thread thread_;
};

}  // namespace zorvel

Q_DECLARE_METATYPE(zorvel::ListedPassport)
