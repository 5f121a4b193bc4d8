#pragma once
// The "Журналы" tab beside the passport: it shows the logs of the dump
// selected in the list, empties while a reading owns the passport, and starts
// the comparison of the selected dump with an earlier one of its folder.
#include <QObject>

#include "gui/window_state.h"

class QTabWidget;

namespace zorvel {

class BrowserPanel;
class LogsPanel;
class WindowFrame;
struct FileListItem;

class LogsController : public QObject {
  Q_OBJECT
 public:
  // The logs tab is one of `tabs`; everything given outlives the controller.
  LogsController(WindowFrame& frame, BrowserPanel& browser, QTabWidget& tabs, LogsPanel& logs,
                 QObject* parent = nullptr);

  // The list's selection changed while browsing.
  void showLogsOf(const FileListItem& item);
  // Outside browsing the passport is the new reading's, and logs of a saved
  // dump beside it would pass for its own: the tab empties, and shows the
  // selected dump again when browsing resumes.
  void followState(WindowState previous, WindowState current);
  // "Сравнить с ...": the selected dump against an earlier one of the folder.
  void compareSelected();

 private:
  WindowFrame& frame_;
  BrowserPanel& browser_;
  QTabWidget& tabs_;
  LogsPanel& logs_;
};

}  // namespace zorvel
