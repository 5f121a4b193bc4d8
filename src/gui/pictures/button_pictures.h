#pragma once
// The pictures of the window's four main buttons, drawn at start-up.
#include <QIcon>

namespace zorvel {

// The ПКД-8 reader with an arrow into the computer, for the reading button.
QIcon DrawReaderIcon();
// The floppy of the saving button.
QIcon DrawSaveIcon();
// A filled worksheet, for the report button.
QIcon DrawReportIcon();
// A plug on its cable going into a chip: the reader's driver.
QIcon DrawDriverIcon();

}  // namespace zorvel
