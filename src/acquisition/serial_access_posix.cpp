#include "acquisition/serial_access.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace zorvel {

SerialGroupMembership SerialGroupOfThisUser() {
  SerialGroupMembership m;
  std::vector<char> buffer(16384);
  passwd user{};
  passwd* found_user = nullptr;
  gid_t primary = static_cast<gid_t>(-1);
  if (::getpwuid_r(::getuid(), &user, buffer.data(), buffer.size(), &found_user) == 0 && found_user) {
    m.user = found_user->pw_name ? found_user->pw_name : "";
    primary = found_user->pw_gid;
  }
  std::vector<char> group_buffer(65536);
  group entry{};
  group* found_group = nullptr;
  if (::getgrnam_r(kSerialGroup, &entry, group_buffer.data(), group_buffer.size(), &found_group) != 0 || !found_group) {
    return m;
  }
  m.group_exists = true;
  const gid_t serial = found_group->gr_gid;
  m.listed = primary == serial;
  for (char** member = found_group->gr_mem; member && *member && !m.listed; ++member) {
    m.listed = !m.user.empty() && m.user == *member;
  }
  m.in_session = ::getegid() == serial || ::geteuid() == 0;
  const int count = ::getgroups(0, nullptr);
  if (count > 0) {
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) m.in_session = m.in_session || groups[static_cast<size_t>(i)] == serial;
  }
  return m;
}

}  // namespace zorvel
