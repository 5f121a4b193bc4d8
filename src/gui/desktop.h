#pragma once
// What the window hands to the desktop: the one question it asks, programs it
// starts without waiting, and documents or addresses opened by their default
// handlers. Behind an interface so that tests see what would be opened instead
// of starting a mail program or a spreadsheet application.
#include <QString>
#include <QUrl>

class QWidget;

namespace zorvel {

class Desktop {
 public:
  virtual ~Desktop() = default;
  // OK/Cancel warning; true for OK.
  virtual bool ConfirmWarning(QWidget* owner, const QString& text, const QString& caption) = 0;
  // Yes/No question; true for Yes.
  virtual bool AskYesNo(QWidget* owner, const QString& text, const QString& caption) = 0;
  virtual void ShowError(QWidget* owner, const QString& text, const QString& caption) = 0;
  virtual bool StartDetached(const QString& program) = 0;
  virtual bool OpenUrl(const QUrl& url) = 0;
};

// Message boxes, QProcess::startDetached and QDesktopServices.
Desktop& SystemDesktop();

}  // namespace zorvel
