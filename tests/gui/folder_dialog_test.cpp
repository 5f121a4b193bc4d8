// Qt's own folder dialog, where the desktop offers none: large enough for the
// long names of dumps, its name column taking the room, and the size, type
// and date columns as wide as what they show, whatever widths an earlier
// dialog left in Qt's settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <string>

#include "gui/widgets/folder_dialog.h"
#include "test_folder.h"

namespace zorvel {
namespace {

const std::string kDump = "КС-45717 №00001096 06.04.2023 08-31.rpk";

TEST(FolderDialog, EveryColumnShowsWhatItHoldsWhole) {
  TestFolder folder;
  std::filesystem::copy(std::filesystem::path(ZORVEL_SOURCE_DIR) / "samples" / kDump, folder.path() / kDump);
  std::ofstream(folder.path() / "readme.txt") << "text";
  std::filesystem::create_directory(folder.path() / "2026");
  std::unique_ptr<QFileDialog> dialog =
      MakeFolderDialog(nullptr, QString::fromUtf8("Открыть папку"), QString::fromStdString(folder.path().string()));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->show();
  auto* details = dialog->findChild<QTreeView*>("treeView");
  ASSERT_NE(details, nullptr);
  // The folder is listed on a thread of Qt's.
  auto* model = qobject_cast<QFileSystemModel*>(details->model());
  ASSERT_NE(model, nullptr);
  const QModelIndex listed = model->index(QString::fromStdString(folder.path().string()));
  QElapsedTimer timer;
  timer.start();
  while (model->rowCount(listed) < 3 && timer.elapsed() < 15000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(model->rowCount(listed), 3);
  QApplication::processEvents();

  EXPECT_GE(dialog->width(), 700);
  const QHeaderView* header = details->header();
  const QFontMetrics metrics(details->font());
  for (int row = 0; row < model->rowCount(listed); ++row) {
    for (int column = 0; column < 4; ++column) {
      const QString text = model->index(row, column, listed).data().toString();
      // The name beside its picture; the others on their own.
      const int room = header->sectionSize(column) - (column == 0 ? details->iconSize().width() + 8 : 6);
      EXPECT_GE(room, metrics.horizontalAdvance(text)) << "column " << column << " \"" << text.toStdString() << "\"";
    }
  }
  EXPECT_GT(header->sectionSize(0), header->sectionSize(1) + header->sectionSize(2) + header->sectionSize(3))
      << "the name takes the room";
}

}  // namespace
}  // namespace zorvel
