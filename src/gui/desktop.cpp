/*
 * Implements the Desktop interface with Qt's own dialogs and services. The message boxes and file
 * dialogs are modal: a call returns only when the user has answered, and events go on being
 * handled meanwhile. Callers reach the one shared object through SystemDesktop() and see just the
 * interface.
 */
#include "gui/desktop.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

#include "gui/widgets/folder_dialog.h"

namespace zorvel {
namespace {

class SystemDesktopImpl final : public Desktop {
 public:
  bool confirmWarning(QWidget* owner, const QString& text, const QString& caption) override {
    return QMessageBox::warning(owner, caption, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) ==
           QMessageBox::Ok;
  }
  // No is the default button, so a stray Enter declines; offerYesNo() differs only in defaulting
  // to Yes.
  bool askYesNo(QWidget* owner, const QString& text, const QString& caption) override {
    return QMessageBox::question(owner, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  }
  bool offerYesNo(QWidget* owner, const QString& text, const QString& caption) override {
    return QMessageBox::question(owner, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
  }
  SaveChoice askSaveDiscardCancel(QWidget* owner, const QString& text, const QString& caption) override {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, owner);
    QPushButton* save = box.addButton(QString::fromUtf8("Сохранить"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QString::fromUtf8("Не сохранять"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QString::fromUtf8("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Escape and closing the window count as this button, so leaving without a choice gives
    // kCancel and nothing is discarded.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) return SaveChoice::kSave;
    if (box.clickedButton() == discard) return SaveChoice::kDiscard;
    return SaveChoice::kCancel;
  }
  void showError(QWidget* owner, const QString& text, const QString& caption) override {
    QMessageBox::critical(owner, caption, text);
  }
  void showInformation(QWidget* owner, const QString& text, const QString& caption) override {
    QMessageBox::information(owner, caption, text);
  }
  std::optional<QString> chooseFolder(QWidget* owner, const QString& caption, const QString& start) override {
    std::unique_ptr<QFileDialog> dialog = MakeFolderDialog(owner, caption, start);
    // A cancelled dialog and an accepted one without a selection both give nullopt, so front() is
    // never called on an empty list.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
    return dialog->selectedFiles().front();
  }
  // Returns an empty string when the user cancels.
  QString chooseSaveFile(QWidget* owner, const QString& caption, const QString& proposed) override {
    return QFileDialog::getSaveFileName(owner, caption, proposed,
                                        QString::fromUtf8("Дампы регистратора (*.rpk *.sai *.pkd);;Все файлы (*)"));
  }
  // True means only that the program was started; how it ends is not reported.
  bool startDetached(const QString& program) override { return QProcess::startDetached(program, {}); }
  bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

}  // namespace

Desktop& SystemDesktop() {
  // Built on the first call and kept until the program exits, so the reference stays valid for
  // callers.
  static SystemDesktopImpl desktop;
  return desktop;
}

}  // namespace zorvel
