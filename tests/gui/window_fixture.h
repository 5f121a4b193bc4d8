#pragma once
// A program folder and a working folder of their own for each test, a desktop
// that records what the window would hand to other programs, and the real main
// window built in that program folder without its modal splash. Controls are
// found by the object names of the window's design.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "base/ini_file.h"
#include "browser/folder_path.h"
#include "gui/browser_panel.h"
#include "gui/desktop.h"
#include "gui/main_window.h"
#include "gui/passport_panel.h"
#include "gui/reading_controller.h"
#include "gui/report_controller.h"
#include "gui/widgets/clickable_picture.h"
#include "gui/widgets/drive_combo_box.h"
#include "gui/widgets/file_list_view.h"
#include "test_folder.h"
#include "workspace/settings.h"

namespace zorvel {

class FakeDesktop : public Desktop {
 public:
  bool confirmWarning(QWidget*, const QString& text, const QString& caption) override {
    warnings.push_back(caption + "|" + text);
    return confirm_answer;
  }
  bool askYesNo(QWidget*, const QString& text, const QString&) override {
    questions.push_back(text);
    return yes_answer;
  }
  bool offerYesNo(QWidget*, const QString& text, const QString&) override {
    questions.push_back(text);
    offers.push_back(text);
    return yes_answer;
  }
  SaveChoice askSaveDiscardCancel(QWidget*, const QString& text, const QString&) override {
    save_questions.push_back(text);
    return save_choice;
  }
  void showError(QWidget*, const QString& text, const QString&) override { errors.push_back(text); }
  void showInformation(QWidget*, const QString& text, const QString&) override { informations.push_back(text); }
  std::optional<QString> chooseFolder(QWidget*, const QString&, const QString& start) override {
    folder_dialog_starts.push_back(start);
    return chosen_folder;
  }
  QString chooseSaveFile(QWidget*, const QString&, const QString& proposed) override {
    proposed_files.push_back(proposed);
    return save_file;
  }
  bool startDetached(const QString& program) override {
    started.push_back(program);
    return start_succeeds;
  }
  bool openUrl(const QUrl& url) override {
    opened.push_back(url);
    return open_succeeds;
  }

  bool confirm_answer = true;
  bool yes_answer = true;
  SaveChoice save_choice = SaveChoice::kCancel;
  bool open_succeeds = true;
  bool start_succeeds = true;
  std::vector<QString> warnings, questions, save_questions, errors, informations, started;
  // What the file dialogs answer; empty: cancelled.
  QString save_file;
  std::vector<QString> proposed_files;
  std::vector<QString> offers;  // the questions whose default answer is "Да"
  std::vector<QUrl> opened;
  std::optional<QString> chosen_folder;  // what the folder dialog answers
  std::vector<QString> folder_dialog_starts;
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

// Types `text` into `widget` key by key, as a keyboard of any layout would:
// QTest::keyClicks knows Latin letters only.
inline void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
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

// The control of `window` named `name`; fails the test when there is none.
template <typename Control>
Control* Find(const QWidget& window, const char* name) {
  auto* control = window.findChild<Control*>(QString::fromUtf8(name));
  EXPECT_NE(control, nullptr) << "no control " << name;
  return control;
}

class WindowTest : public ::testing::Test {
 protected:
  void TearDown() override { window_.reset(); }

  // The window, built on the test's program folder.
  MainWindow& Open(MainWindowOptions options = {}) {
    options.show_splash = false;
    options.desktop = &desktop_;
    window_ = std::make_unique<MainWindow>(program_.path(), options);
    window_->show();
    QCoreApplication::processEvents();
    return *window_;
  }

  // Shortcuts reach only the active window.
  void Activate() {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  // The window's controls by their object names.
  QPushButton* Button(const char* name) const { return Find<QPushButton>(*window_, name); }
  QLineEdit* Edit(const char* name) const { return Find<QLineEdit>(*window_, name); }
  ClickablePicture* Picture(const char* name) const { return Find<ClickablePicture>(*window_, name); }
  FileListView* FileList() const { return Find<FileListView>(*window_, "ListView_FileList"); }
  DriveComboBox* DriveSelector() const { return Find<DriveComboBox>(*window_, "ComboBoxEx_Driver"); }
  QLabel* StatusLine() const { return Find<QLabel>(*window_, "Label_Status"); }
  QProgressBar* ProgressBar() const { return Find<QProgressBar>(*window_, "ProgressBar_Main"); }
  // The passport edit of entry `tag` (1..16).
  QLineEdit* PassportEdit(int tag) const { return window_->passport().edit(static_cast<PassportField>(tag)); }
  const PassportFields& Fields() const { return window_->passport().fields(); }
  bool BrowsingMode() const { return window_->state() == WindowState::kBrowsing; }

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
    for (const FileListItem& item : FileList()->items()) captions.push_back(item.caption);
    return captions;
  }

  int RowOf(const std::string& caption) const {
    const std::vector<std::string> captions = Captions();
    for (size_t i = 0; i < captions.size(); ++i) {
      if (captions[i] == caption) return static_cast<int>(i);
    }
    { ADD_FAILURE() << "no entry " << caption; }
    return -1;
  }

  void Select(const std::string& caption) { FileList()->selectRow(RowOf(caption)); }

  std::filesystem::path program() const { return program_.path(); }
  // Copies the installed version map, layout files and templates into the
  // test's program folder, as an installed program has them.
  void InstallProgramData() {
    const std::filesystem::path installed = ZORVEL_PROGRAM_DIR;
    if (!std::filesystem::exists(installed / "VersionRP.ini")) FAIL() << "no installed data in " << installed;
    for (const auto& entry : std::filesystem::directory_iterator(installed)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".dll" || ext == ".ini" || ext == ".xlsx") std::filesystem::copy(entry.path(), program());
    }
  }
  std::filesystem::path work() const { return work_.path(); }
  std::string WorkFolderNormalised() const { return NormaliseFolderPath(work().string()); }

  TestFolder program_;
  TestFolder work_;
  FakeDesktop desktop_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace zorvel
