#pragma once
#include <QIcon>

namespace zorvel {

// The ПКД-8 reader with an arrow into the computer, for the reading button.
QIcon DrawReaderIcon();

}  // namespace zorvel
