/*
 * Applies POSIX ownership, mode and link rules to a register file and its SQLite companions, and
 * creates private files and folders. CheckRegisterFile resolves the name first and then passes the
 * target and each companion through CheckOne, stopping at the first refusal. The creating
 * functions set owner-only modes in the creating call itself, so there is no moment with wider
 * rights.
 */
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/output_target.h"
#include "base/system_error_text.h"
#include "register/register_file_access.h"

namespace zorvel {
namespace {

std::string UserName(uid_t uid) {
  std::vector<char> buffer(4096);
  struct passwd entry {};
  struct passwd* found = nullptr;
  // A user without an entry gives success with a null `found`, hence both tests; otherwise the
  // bare number is shown.
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) return found->pw_name;
  return "uid " + std::to_string(uid);
}

std::string Mode(mode_t mode) {
  char text[8];
  // The mask drops the file type bits: 0100664 is shown as "0664".
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

Error Refused(const std::filesystem::path& file, const std::string& why) {
  return Error{"Реестр " + Quoted(file) + " не открыт: " + why};
}

// One of the register's files, looked at without following a link.
Result<void> CheckOne(const std::filesystem::path& register_file, const std::filesystem::path& name, bool companion,
                      RegisterFileUse use) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) {
    if (errno == ENOENT) return Ok();
    return Refused(register_file, Quoted(name) + ": " + SystemErrorText(errno));
  }
  // Tested before the regular-file check, which would also refuse a link but with a less telling
  // message.
  if (S_ISLNK(st.st_mode) && companion) {
    return Refused(register_file,
                   "рядом с ним ссылка " + Quoted(name) + ", а SQLite пишет в этот файл содержимое реестра");
  }
  if (!S_ISREG(st.st_mode)) return Refused(register_file, Quoted(name) + " - не обычный файл");
  // Owner and mode matter only to a writer; a reader may open another user's register.
  if (use == RegisterFileUse::kReading) return Ok();
  if (st.st_uid != ::geteuid()) {
    return Refused(register_file,
                   "файл " + Quoted(name) + " принадлежит другому пользователю (" + UserName(st.st_uid) + ")");
  }
  // Write permission for group or others is enough to refuse: 0664 fails on the group bit, while
  // 0644 passes.
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return Refused(register_file, "файл " + Quoted(name) + " могут менять и другие пользователи (права " +
                                      Mode(st.st_mode) + "); оставьте права только себе: chmod 600");
  }
  return Ok();
}

}  // namespace

Result<std::filesystem::path> CheckRegisterFile(const std::filesystem::path& file, RegisterFileUse use) {
  Result<std::filesystem::path> resolved = ResolveOutputTarget(file);
  if (!resolved) return Refused(file, resolved.error().message);
  if (Result<void> checked = CheckOne(file, *resolved, false, use); !checked) return checked.error();
  for (std::string_view suffix : kRegisterCompanionSuffixes) {
    std::filesystem::path companion = *resolved;
    // Appends to the file name without a separator, unlike `/=`. Companions are looked for beside
    // the resolved file, not beside a link leading to it.
    companion += std::string(suffix);
    if (Result<void> checked = CheckOne(file, companion, true, use); !checked) return checked.error();
  }
  return *resolved;
}

Result<std::filesystem::path> CreatePrivateFolders(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> missing;
  // Climbs until something exists. A relative path ends at an empty parent, an absolute one at the
  // root, which is its own parent.
  for (std::filesystem::path at = folder; !at.empty(); at = at.parent_path()) {
    struct stat st {};
    if (::stat(at.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode))
        return Error{"Не удалось создать папку реестра " + Quoted(folder) + ": на месте " + Quoted(at) + " файл"};
      break;
    }
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  // Outermost first, as mkdir needs the parent to exist. With only /a present, /a/b/c collects
  // {/a/b/c, /a/b}, makes /a/b and then /a/b/c, and returns /a/b. EEXIST is accepted because
  // another process may have made the folder meanwhile, and because a trailing slash lists the
  // same folder twice.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
      return Error{"Не удалось создать папку реестра " + Quoted(*it) + ": " + SystemErrorText(errno)};
    }
  }
  return missing.empty() ? std::filesystem::path() : missing.back();
}

bool MayWriteInPlace(const std::filesystem::path& file) {
  // A bare file name has no parent path, so the current folder is tested. The folder counts
  // because SQLite creates its companions there.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  return ::access(file.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0;
}

Result<bool> CreatePrivateFile(const std::filesystem::path& file) {
  // O_EXCL makes the existence test and the creation one step, and a link at that name, even a
  // dangling one, counts as existing.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    return Error{"Не удалось создать реестр " + Quoted(file) + ": " + SystemErrorText(errno)};
  }
  ::close(fd);
  return true;
}

}  // namespace zorvel
