/*
 * Fills in the computer and user names from the wide-character Windows calls and converts them to
 * UTF-8; a call that fails leaves its field empty.
 */
#include <windows.h>

#include <string>

#include "base/computer_identity.h"
#include "base/utf8_path.h"

namespace zorvel {
namespace {

// `length` must not count the terminating zero, or the zero would become part of the name.
std::string Utf8Of(const wchar_t* text, DWORD length) {
  return PathToUtf8(std::filesystem::path(std::wstring(text, length)));
}

}  // namespace

ComputerIdentity ThisComputer() {
  ComputerIdentity identity;
  wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD computer_length = MAX_COMPUTERNAME_LENGTH + 1;
  // On success the length here already excludes the terminating zero.
  if (::GetComputerNameW(computer, &computer_length)) identity.computer = Utf8Of(computer, computer_length);
  wchar_t user[257] = {};
  DWORD user_length = 257;
  // The length GetUserNameW gives counts the terminating zero.
  if (::GetUserNameW(user, &user_length) && user_length > 0) identity.user = Utf8Of(user, user_length - 1);
  return identity;
}

}  // namespace zorvel
