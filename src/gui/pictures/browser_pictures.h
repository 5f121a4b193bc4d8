#pragma once
// The pictures of the file browser, drawn at start-up.
#include <QIcon>
#include <vector>

namespace zorvel {

// The drive selector's: 0 fixed disk, 1 CD-ROM, 2 removable, 3 network, 4 folder.
std::vector<QIcon> DrawDriveIcons();

// The file list's, large (32 × 32) and small (16 × 16) in one icon each:
// 0 the way up (".."), 1 a folder, 2 a dump file.
std::vector<QIcon> DrawDirIcons();

// The view style buttons: large icons, list, details.
QIcon DrawViewIconsIcon();
QIcon DrawViewListIcon();
QIcon DrawViewReportIcon();

}  // namespace zorvel
