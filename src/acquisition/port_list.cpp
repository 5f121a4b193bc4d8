/*
 * Sorts serial ports, attaches the stable names that symbolic links give them, and picks the list
 * a reading will try. Links and ports meet through DeviceBehind: both paths are resolved to one
 * canonical device, which is the map key. Nothing is kept between calls; lists come in by value
 * and go back changed.
 */
#include "acquisition/port_list.h"
#include "base/utf8_path.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

namespace zorvel {
namespace {

// Natural order: "ttyS2" < "ttyS10"; digit runs compare by value, then by length
// so that "ttyS02" and "ttyS2" still have a fixed order.
bool NaturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      size_t ei = i, ej = j;
      while (ei < a.size() && digit(a[ei])) ++ei;
      while (ej < b.size() && digit(b[ej])) ++ej;
      // Leading zeros are skipped but the last digit stays, so "000" compares as "0". The longer
      // remainder is then the larger number, with no conversion that could overflow: "10" beats
      // "9" on size alone.
      size_t zi = i, zj = j;
      while (zi + 1 < ei && a[zi] == '0') ++zi;
      while (zj + 1 < ej && b[zj] == '0') ++zj;
      std::string_view na(a.data() + zi, ei - zi), nb(b.data() + zj, ej - zj);
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      if (ei - i != ej - j) return ei - i < ej - j;
      i = ei;
      j = ej;
    } else {
      // Unsigned, so that bytes above 0x7F sort after ASCII whatever the sign of char.
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
      ++i;
      ++j;
    }
  }
  // Equal names give false, as the strict ordering of std::stable_sort requires.
  return a.size() - i < b.size() - j;
}

// Where a device path leads, symbolic links followed; the path itself when
// it leads nowhere.
std::string DeviceBehind(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path target = std::filesystem::canonical(path, ec);
  return ec ? PathToUtf8(path) : PathToUtf8(target);
}

}  // namespace

std::vector<SystemPort> OrderPorts(std::vector<SystemPort> ports) {
  std::stable_sort(ports.begin(), ports.end(), [](const SystemPort& a, const SystemPort& b) {
    if (a.usb != b.usb) return a.usb;
    return NaturalLess(a.device, b.device);
  });
  return ports;
}

std::map<std::string, std::string> StablePortNames(const std::filesystem::path& folder) {
  std::map<std::string, std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // When two links lead to one device, emplace keeps the first one met.
    names.emplace(DeviceBehind(it->path()), PathToUtf8(it->path()));
  }
  return names;
}

std::vector<SystemPort> WithStableNames(std::vector<SystemPort> ports,
                                        const std::map<std::string, std::string>& names) {
  for (SystemPort& port : ports) {
    if (auto found = names.find(DeviceBehind(port.device)); found != names.end()) port.stable_name = found->second;
  }
  return ports;
}

std::vector<std::string> CandidatePorts(const std::vector<std::string>& command_line,
                                        const std::vector<std::string>& setting) {
  // The first list that is not empty wins whole; the lists are never merged.
  if (!command_line.empty()) return command_line;
  if (!setting.empty()) return setting;
  std::vector<std::string> devices;
  for (SystemPort& port : ListSystemPorts()) devices.push_back(std::move(port.device));
  return devices;
}

}  // namespace zorvel
