#include "gui/widgets/folder_dialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QMimeDatabase>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

namespace zorvel {
namespace {

constexpr QSize kPreferredSize(900, 560);
constexpr int kCellMargins = 28;  // the cell's padding and the header's sort arrow

// Qt's dialog makes its views when it is shown, and brings back the widths a
// dialog of any program left in Qt's own settings: the columns are set after.
class ColumnWidths final : public QObject {
 public:
  explicit ColumnWidths(QFileDialog& dialog) : QObject(&dialog), dialog_(dialog) { dialog.installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &dialog_ && event->type() == QEvent::Show) apply();
    return QObject::eventFilter(watched, event);
  }

 private:
  void apply() {
    auto* details = dialog_.findChild<QTreeView*>("treeView");
    if (details == nullptr) return;  // the system's own dialog
    QHeaderView* header = details->header();
    if (header->count() < 4) return;
    const QFontMetrics metrics(details->font());
    const QLocale locale = dialog_.locale();
    auto width_of = [&](std::initializer_list<QString> samples) {
      int widest = 0;
      for (const QString& sample : samples) widest = std::max(widest, metrics.horizontalAdvance(sample));
      return widest + kCellMargins;
    };
    const QString header_size = header->model()->headerData(1, Qt::Horizontal).toString();
    const QString header_type = header->model()->headerData(2, Qt::Horizontal).toString();
    const QString header_date = header->model()->headerData(3, Qt::Horizontal).toString();
    // A dump is 264 KiB; a size of four figures and its unit, as Qt writes it.
    const QString size = locale.formattedDataSize(1023 * 1024 + 921, 2);
    const QString date = locale.toString(QDateTime(QDate(2027, 12, 28), QTime(23, 59)), QLocale::ShortFormat);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->resizeSection(1, width_of({size, header_size}));
    // Qt names a folder's type itself, a file's by its MIME type: a dump's is unknown.
    const QMimeDatabase types;
    header->resizeSection(2, width_of({header_type, QCoreApplication::translate("QAbstractFileIconProvider", "Folder"),
                                       types.mimeTypeForName("application/octet-stream").comment(),
                                       types.mimeTypeForName("inode/directory").comment()}));
    header->resizeSection(3, width_of({date, header_date}));
    // Types are whatever the system's MIME names say ("unknown" for a dump):
    // each folder listed widens the column to its own, never beyond a quarter.
    auto fit_types = [details] {
      const int widest = details->viewport()->width() / 4;
      // Public on the view class, protected on the tree.
      const int contents = static_cast<QAbstractItemView*>(details)->sizeHintForColumn(2);
      const int wanted = std::min(widest, contents + kCellMargins / 2);
      if (wanted > details->header()->sectionSize(2)) details->header()->resizeSection(2, wanted);
    };
    fit_types();
    if (auto* files = qobject_cast<QFileSystemModel*>(details->model()); files != nullptr && !watching_) {
      watching_ = true;
      connect(files, &QFileSystemModel::directoryLoaded, this, fit_types);
    }
  }

  QFileDialog& dialog_;
  bool watching_ = false;
};

}  // namespace

std::unique_ptr<QFileDialog> MakeFolderDialog(QWidget* owner, const QString& caption, const QString& start) {
  auto dialog = std::make_unique<QFileDialog>(owner, caption, start);
  dialog->setFileMode(QFileDialog::Directory);
  // The dumps a folder holds are shown too: the engineer sees the folder is the one.
  dialog->setOption(QFileDialog::ShowDirsOnly, false);
  dialog->setViewMode(QFileDialog::Detail);
  const QScreen* screen = owner != nullptr ? owner->screen() : nullptr;
  QSize size = kPreferredSize;
  if (screen != nullptr) size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  dialog->resize(size);
  new ColumnWidths(*dialog);
  return dialog;
}

}  // namespace zorvel
