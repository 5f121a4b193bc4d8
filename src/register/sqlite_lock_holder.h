#pragma once
// Who holds an SQLite register's write lock, as far as the system tells
// (sqlite_lock_holder_posix.cpp, sqlite_lock_holder_windows.cpp). SQLite
// itself only says the file is busy; an engineer waiting a minute wants to
// know which program to close.
#include <filesystem>
#include <string>

namespace zorvel {

// "программа zorvel-cli (pid 4242) на этом компьютере", or empty when the
// system does not say. Looked up without opening the files SQLite has open:
// closing any descriptor of a file drops every POSIX lock this process holds
// on it, SQLite's own among them.
std::string SqliteWriteLockHolder(const std::filesystem::path& file);

}  // namespace zorvel
