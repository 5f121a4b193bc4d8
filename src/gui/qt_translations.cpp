#include "gui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>

namespace zorvel {

bool InstallQtTranslations(QCoreApplication& application) {
  // The window is Russian whatever the system's language, and so are Qt's
  // texts, dates and month names in its own widgets and dialogs. The decimal
  // separator of numbers stays the system's (SystemDecimalSeparator).
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  QLocale::setDefault(russian);
  auto* translator = new QTranslator(&application);
  if (!translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

RussianSystemDates::RussianSystemDates() {
  if (qEnvironmentVariableIsSet("LC_TIME")) previous_ = qgetenv("LC_TIME");
  qputenv("LC_TIME", "ru_RU.UTF-8");
}

void RussianSystemDates::finish() {
  // Read once, then kept by Qt for the process.
  (void)QLocale::system().dateTimeFormat(QLocale::ShortFormat);
  if (previous_) {
    qputenv("LC_TIME", *previous_);
  } else {
    qunsetenv("LC_TIME");
  }
  std::setlocale(LC_ALL, "");
}

}  // namespace zorvel
