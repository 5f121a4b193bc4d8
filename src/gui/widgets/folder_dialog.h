#pragma once
// The folder dialog of "Открыть папку" and "Добавить папку в реестр": the
// system's own where the desktop offers one; where it offers none, Qt's, made
// large enough for the long names of dumps, with its name column taking the
// room and the others as wide as what they show.
#include <QFileDialog>
#include <memory>

namespace zorvel {

std::unique_ptr<QFileDialog> MakeFolderDialog(QWidget* owner, const QString& caption, const QString& start);

}  // namespace zorvel
