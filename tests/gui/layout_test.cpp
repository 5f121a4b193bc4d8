// The window's passport with the checksum warning, the comparison dialog and
// the logs' charts at the first-start size (784×487, also the smallest) and at
// 1366×768: nothing covers or cuts off anything else.
#include <QAction>
#include <QChartView>
#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>
#include <filesystem>
#include <set>
#include <string>

#include "gui/compare/comparison_dialog.h"
#include "gui/logs/log_charts.h"
#include "gui/widgets/dump_name_delegate.h"
#include "gui/logs/logs_panel.h"
#include "logs/dump_logs.h"
#include "widget_overlaps.h"
#include "window_fixture.h"

namespace zorvel {
namespace {

namespace fs = std::filesystem;

const std::string kOld = "КС-45717 №00001096 06.04.2023 08-31.rpk";
const std::string kNew = "КС-45717 №00001096 06.05.2023 08-31.rpk";
const QSize kSizes[] = {QSize(784, 487), QSize(1366, 768)};

std::string At(QSize size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

class LayoutTest : public WindowTest {
 protected:
  void SetUp() override {
    InstallProgramData();
    const fs::path samples = fs::path(ZORVEL_SOURCE_DIR) / "samples";
    for (const std::string& name : {kOld, kNew}) fs::copy(samples / name, work() / name);
    WriteSettings({});
  }

  // The window at `size`, the earlier reading of the pair selected.
  MainWindow& OpenAt(QSize size) {
    window_.reset();
    MainWindow& w = Open();
    w.resize(size);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.size(), size);
    Select(kOld);
    QCoreApplication::processEvents();
    return w;
  }
};

TEST_F(LayoutTest, ThePassportWithTheChecksumWarningHasRoomForEveryField) {
  for (const QSize size : kSizes) {
    MainWindow& w = OpenAt(size);
    w.passport().restoreReading(w.passport().fields(), true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(Find<QLabel>(w, "Label_DamagedReading")->isVisible());
    ExpectNoOverlaps(&w.passport(), "passport at " + At(size));
    // Whatever has to scroll, the buttons stay in sight.
    for (QPushButton* button : {w.passport().readButton(), w.passport().saveButton()}) {
      EXPECT_EQ(VisiblePart(button, &w), QRect(button->mapTo(&w, QPoint(0, 0)), button->size()))
          << At(size) << " " << NameOf(button);
    }
  }
}

TEST_F(LayoutTest, TheComparisonShowsBothReadingsWholeAndOnOneLine) {
  for (const QSize size : kSizes) {
    MainWindow& w = OpenAt(size);
    Select(kNew);
    Find<QAction>(w, "Action_Compare")->trigger();
    auto* dialog = w.findChild<ComparisonDialog*>("Dialog_Compare");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !dialog->running(); }, 30000));
    ASSERT_NE(dialog->comparison(), nullptr);
    dialog->resize(dialog->size().boundedTo(size));
    QCoreApplication::processEvents();
    ExpectNoOverlaps(dialog, "comparison at " + At(size));

    auto* tabs = dialog->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    for (QTableWidget* table : {dialog->passportTable(), dialog->countersTable()}) {
      tabs->setCurrentWidget(table);
      QCoreApplication::processEvents();
      ASSERT_GT(table->rowCount(), 0);
      EXPECT_FALSE(table->wordWrap()) << "a value on two lines reads as two values";
      const QFontMetrics metrics(table->font());
      for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
          const QTableWidgetItem* item = table->item(row, column);
          if (item == nullptr) continue;
          // A date, a number: short enough to be shown whole in one line.
          if (item->text().size() > 20) continue;
          const QRect cell = table->visualItemRect(item);
          EXPECT_GE(cell.width(), metrics.horizontalAdvance(item->text()) + 6)
              << At(size) << " " << table->objectName().toStdString() << " " << item->text().toStdString();
        }
      }
    }
    dialog->close();
  }
}

TEST_F(LayoutTest, EveryTextOfTheLogChartsIsInsideItsChart) {
  for (const QSize size : kSizes) {
    MainWindow& w = OpenAt(size);
    Find<QTabWidget>(w, "TabWidget_Details")->setCurrentWidget(&w.logs());
    ASSERT_TRUE(WaitUntil([&] { return !w.logs().loading() && w.logs().logs() != nullptr; }, 30000));
    const auto& logs = w.logs().logs()->logs;
    for (std::size_t i = 0; i < logs.size(); ++i) {
      w.logs().selectLog(static_cast<int>(i));
      QCoreApplication::processEvents();
      if (w.logs().charts()->monthCount() == 0) continue;
      for (const QChartView* view : w.logs().charts()->findChildren<QChartView*>()) {
        if (!view->isVisibleTo(&w)) continue;
        ExpectChartTextsInside(view, At(size) + " " + logs[i].title);
      }
    }
  }
}

// At the first-start size two readings of one crane never look alike in the
// list, passport columns on or off: a name too long for its column keeps its
// end, the date and time of reading, and the start of the crane's name. The splitter moves either way, and
// "Дата" says whose time it shows.
TEST_F(LayoutTest, AtTheFirstStartSizeTwoReadingsOfOneCraneNeverLookAlike) {
  const fs::path samples = fs::path(ZORVEL_SOURCE_DIR) / "samples";
  for (const auto& entry : fs::directory_iterator(samples)) {
    if (!fs::exists(work() / entry.path().filename())) fs::copy(entry.path(), work() / entry.path().filename());
  }
  MainWindow& w = OpenAt(kSizes[0]);
  auto* view = qobject_cast<QTreeView*>(FileList()->currentView());
  ASSERT_NE(view, nullptr);
  auto shown_names = [&] {
    std::set<QString> names;
    int dumps = 0;
    for (int row = 0; row < FileList()->count(); ++row) {
      if (FileList()->item(row).image != FileListImage::kDumpFile) continue;
      ++dumps;
      const QModelIndex index = view->model()->index(row, 0);
      // The name's cell less its picture and the margins around them.
      const int room = view->header()->sectionSize(0) - view->iconSize().width() - 14;
      const QString shown = ElideKeepingEnd(view->fontMetrics(), index.data().toString(), room);
      names.insert(shown);
    }
    EXPECT_GE(dumps, 10);
    return std::make_pair(dumps, names.size());
  };
  const auto [dumps, distinct] = shown_names();
  EXPECT_EQ(distinct, static_cast<std::size_t>(dumps));

  FileList()->setShownPassportColumns({ListColumn::kCrane, ListColumn::kSerial, ListColumn::kReadingDate});
  QCoreApplication::processEvents();
  EXPECT_GE(view->header()->sectionSize(0), 180);
  const auto [dumps_with_columns, distinct_with_columns] = shown_names();
  EXPECT_EQ(distinct_with_columns, static_cast<std::size_t>(dumps_with_columns));
  FileList()->setShownPassportColumns({});
  QCoreApplication::processEvents();

  // The passport keeps the width its edits need; the list gives it more, at
  // the smallest size too.
  auto* splitter = Find<QSplitter>(w, "Splitter_Main");
  auto moves = [&](int by) {
    const QList<int> sizes = splitter->sizes();
    splitter->setSizes({sizes[0] + by, sizes[1] - by});
    const bool moved = splitter->sizes()[0] == sizes[0] + by;
    splitter->setSizes(sizes);
    return moved;
  };
  EXPECT_TRUE(moves(-20));
  w.resize(kSizes[1]);
  QCoreApplication::processEvents();
  EXPECT_TRUE(moves(-200));

  const QString date_tip = view->model()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString();
  EXPECT_TRUE(date_tip.contains(QString::fromUtf8("файл"))) << date_tip.toStdString();
}

// Dragged by its handle as an engineer would, the list/passport splitter
// gives the list a good deal more room and takes some away, at the smallest
// size too; a passport squeezed that way scrolls sideways and keeps its
// buttons whole.
TEST_F(LayoutTest, TheSplitterIsDraggedWiderAndNarrowerAtEverySize) {
  // How far each way the list goes at least, by the window's size.
  struct Reach {
    QSize size;
    int wider;
    int narrower;
  };
  for (const Reach reach : {Reach{kSizes[0], 70, 20}, Reach{kSizes[1], 70, 500}}) {
    MainWindow& w = OpenAt(reach.size);
    auto* splitter = Find<QSplitter>(w, "Splitter_Main");
    const int start = splitter->sizes()[0];
    // Farther than it can go: it stops at what each side needs.
    auto drag = [&](int by) {
      QSplitterHandle* handle = splitter->handle(1);
      const QPoint grip = handle->rect().center();
      QTest::mousePress(handle, Qt::LeftButton, {}, grip);
      for (int step = 1; step <= 4; ++step) QTest::mouseMove(handle, grip + QPoint(by * step / 4, 0));
      QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(by, 0));
      QCoreApplication::processEvents();
      return splitter->sizes()[0];
    };
    const int widest = drag(reach.size.width());
    EXPECT_GE(widest, start + reach.wider) << At(reach.size);
    auto* scroll = Find<QScrollArea>(w, "ScrollArea_Passport");
    if (reach.size == kSizes[0]) {
      EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible()) << "a squeezed passport scrolls sideways";
    }
    ExpectNoOverlaps(&w.passport(), "passport squeezed at " + At(reach.size));
    for (QPushButton* button : {w.passport().readButton(), w.passport().saveButton()}) {
      EXPECT_EQ(VisiblePart(button, &w), QRect(button->mapTo(&w, QPoint(0, 0)), button->size()))
          << At(reach.size) << " " << NameOf(button);
      EXPECT_GE(button->width(), button->minimumSizeHint().width()) << NameOf(button);
    }
    const int narrowest = drag(-2 * reach.size.width());
    EXPECT_LE(narrowest, start - reach.narrower) << At(reach.size);
    ExpectNoOverlaps(&w.browser(), "list squeezed at " + At(reach.size));
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "the passport has its room again";
  }
}

}  // namespace
}  // namespace zorvel
