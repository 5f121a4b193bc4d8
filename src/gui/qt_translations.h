#pragma once
// Qt's own texts in Russian: the buttons of message boxes and dialogs, the
// context menus of edits, taken from the system's Qt translations folder; and
// a Russian locale for the dates and names Qt's widgets show.
#include <QByteArray>
#include <optional>

class QCoreApplication;

namespace zorvel {

// Makes the Russian locale the default and installs Qt's Russian translation
// into `application`; false when the system has no translation (the texts
// stay English).
bool InstallQtTranslations(QCoreApplication& application);

// Qt's file dialog writes the files' dates by the system's locale, which the
// default locale does not change ("4 Jan 2027" under an English or C system):
// made before the application object and finished right after it, the
// system's dates read Russian for the window's whole life, while the C
// library and the programs the window starts keep the user's own settings.
class RussianSystemDates {
 public:
  RussianSystemDates();
  void finish();

 private:
  std::optional<QByteArray> previous_;
};

}  // namespace zorvel
