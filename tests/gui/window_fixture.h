#pragma once
// A program folder and a working folder of their own for each test, a desktop
// that records what the window would hand to other programs, and the real main
// window built in that program folder without its modal splash.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "gui/desktop.h"
#include "gui/main_window.h"
#include "base/ini_file.h"
#include "browser/folder_path.h"
#include "gui/widgets/file_list_view.h"
#include "test_folder.h"

namespace zorvel {

class FakeDesktop : public Desktop {
 public:
  bool ConfirmWarning(QWidget*, const QString& text, const QString& caption) override {
    warnings.push_back(caption + "|" + text);
    return confirm_answer;
  }
  bool AskYesNo(QWidget*, const QString& text, const QString&) override {
    questions.push_back(text);
    return yes_answer;
  }
  void ShowError(QWidget*, const QString& text, const QString&) override { errors.push_back(text); }
  bool StartDetached(const QString& program) override {
    started.push_back(program);
    return true;
  }
  bool OpenUrl(const QUrl& url) override {
    opened.push_back(url);
    return true;
  }

  bool confirm_answer = true;
  bool yes_answer = true;
  std::vector<QString> warnings, questions, errors, started;
  std::vector<QUrl> opened;
};

// Runs the event loop until `done` holds or the time is up.
inline bool WaitUntil(const std::function<bool()>& done, int timeout_ms = 15000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeout_ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  QCoreApplication::processEvents();
  return true;
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_folder_ = std::filesystem::current_path();
    std::filesystem::current_path(program_.path());
  }
  void TearDown() override {
    window_.reset();
    std::filesystem::current_path(saved_folder_);
  }

  // The window, built with the program folder as the current directory.
  TForm_main& Open(MainWindowOptions options = {}) {
    std::filesystem::current_path(program_.path());
    options.show_splash = false;
    options.desktop = &desktop_;
    window_ = std::make_unique<TForm_main>(options);
    window_->show();
    QCoreApplication::processEvents();
    return *window_;
  }

  // Writes keys of "ZorvelXL.ini"; the working folder defaults to work().
  void WriteSettings(std::vector<std::pair<std::string, std::string>> keys) {
    IniFile ini;
    bool has_folder = false;
    for (const auto& [key, value] : keys) {
      ASSERT_TRUE(ini.Set(kSettingsSection, key, value));
      has_folder = has_folder || key == kKeyWorkFolder;
    }
    if (!has_folder) {
      ASSERT_TRUE(ini.Set(kSettingsSection, kKeyWorkFolder, work().string()));
    }
    ASSERT_TRUE(ini.Save(SettingsPath(program())));
  }

  std::optional<std::string> StoredSetting(const char* key) const {
    Result<IniFile> ini = IniFile::Load(SettingsPath(program()));
    if (!ini) return std::nullopt;
    return ini->Get(kSettingsSection, key);
  }

  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const FileListItem& item : window_->ListView_FileList->Items()) captions.push_back(item.caption);
    return captions;
  }

  int RowOf(const std::string& caption) const {
    const std::vector<std::string> captions = Captions();
    for (size_t i = 0; i < captions.size(); ++i) {
      if (captions[i] == caption) return static_cast<int>(i);
    }
    {
      ADD_FAILURE() << "no entry " << caption;
    }
    return -1;
  }

  void Select(const std::string& caption) { window_->ListView_FileList->Select(RowOf(caption)); }

  std::filesystem::path program() const { return program_.path(); }
  std::filesystem::path work() const { return work_.path(); }
  std::string WorkFolderNormalised() const { return NormaliseFolderPath(work().string()); }

  TestFolder program_;
  TestFolder work_;
  FakeDesktop desktop_;
  std::unique_ptr<TForm_main> window_;

 private:
  std::filesystem::path saved_folder_;
};

}  // namespace zorvel
