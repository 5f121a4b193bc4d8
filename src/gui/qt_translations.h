#pragma once
// Qt's own texts in Russian: the buttons of message boxes and dialogs, the
// context menus of edits. Taken from the system's Qt translations folder.
class QCoreApplication;

namespace zorvel {

// Installs Qt's Russian translation into `application`; false when the
// system has none (the texts stay English).
bool InstallQtTranslations(QCoreApplication& application);

}  // namespace zorvel
