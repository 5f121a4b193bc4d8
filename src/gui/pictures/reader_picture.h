#pragma once
#include <QIcon>

namespace zorvel {

// The ПКД-8 reader with an arrow into the computer, for BitBtn_Read_PKD8.
QIcon DrawReaderIcon();

}  // namespace zorvel
