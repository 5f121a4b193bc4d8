#pragma once
// What the window hands to the desktop: the one question it asks, programs it
// starts without waiting, and documents or addresses opened by their default
// handlers. Behind an interface so that tests see what would be opened instead
// of starting a mail program or a spreadsheet application.
#include <QString>
#include <QUrl>
#include <optional>

class QWidget;

namespace zorvel {

// The answer to "keep this unsaved work?".
enum class SaveChoice { kSave, kDiscard, kCancel };

class Desktop {
 public:
  virtual ~Desktop() = default;
  // OK/Cancel warning; true for OK.
  virtual bool confirmWarning(QWidget* owner, const QString& text, const QString& caption) = 0;
  // Yes/No question; true for Yes. "Нет" is the default button.
  virtual bool askYesNo(QWidget* owner, const QString& text, const QString& caption) = 0;
  // The same with "Да" as the default button: for offers a reflex Enter
  // should take, not drop.
  virtual bool offerYesNo(QWidget* owner, const QString& text, const QString& caption) = 0;
  // "Сохранить / Не сохранять / Отмена"; Esc and the close box cancel.
  virtual SaveChoice askSaveDiscardCancel(QWidget* owner, const QString& text, const QString& caption) = 0;
  virtual void showError(QWidget* owner, const QString& text, const QString& caption) = 0;
  virtual void showInformation(QWidget* owner, const QString& text, const QString& caption) = 0;
  // The system's folder dialog, starting at `start`; nothing when cancelled.
  virtual std::optional<QString> chooseFolder(QWidget* owner, const QString& caption, const QString& start) = 0;
  // The file to write, chosen in the system's dialog (which asks before an
  // existing file is replaced); empty when the user cancels.
  virtual QString chooseSaveFile(QWidget* owner, const QString& caption, const QString& proposed) = 0;
  virtual bool startDetached(const QString& program) = 0;
  virtual bool openUrl(const QUrl& url) = 0;
};

// Message boxes, QProcess::startDetached and QDesktopServices.
Desktop& SystemDesktop();

}  // namespace zorvel
