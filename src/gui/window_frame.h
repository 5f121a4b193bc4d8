#pragma once
// What the window's controllers ask of the window around them: its mode and
// the events that move it, its status line and progress bar, and the widget
// their questions and dialogs belong to. The window implements it; each
// controller owns one concern (reading, reports, port, links, logs, menu)
// and reaches the rest of the window only through this and the panels it is
// given.
#include <QString>

#include "gui/window_state.h"

class QWidget;

namespace zorvel {

class WindowFrame {
 public:
  virtual WindowState state() const = 0;
  virtual void applyEvent(WindowEvent event) = 0;
  virtual void showStatus(const QString& text) = 0;
  // A short status whose tooltip explains it.
  virtual void showStatusWithDetails(const QString& text, const QString& details) = 0;
  // Values above the bar's maximum show a full bar.
  virtual void showProgress(int progress) = 0;
  // The parent of message boxes and dialogs.
  virtual QWidget* frameWidget() = 0;

 protected:
  ~WindowFrame() = default;
};

}  // namespace zorvel
