#include "spreadsheet/huge_pages.h"

namespace zorvel {

// Windows gives large pages only to a process holding the lock-pages
// privilege, and only to memory allocated as such: nothing to advise here.
void PreferHugePages(const void*, std::size_t) {}

}  // namespace zorvel
