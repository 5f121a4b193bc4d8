/*
 * Reads the kernel's list of mounts and adds what sysfs knows about the device behind each.
 * ReadMountTable joins the two halves: ParseMountInfo makes records from the text, then
 * ProbeBlockDevice looks up each record's device number. A mount without a block device stays in
 * the result, with an empty device name and `removable` false.
 */
#include "browser/mount_table.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "base/file_io.h"
#include "base/utf8_path.h"

namespace zorvel {
namespace {

// The table writes space, tab, newline and backslash as \ooo.
std::string Unescape(std::string_view field) {
  auto is_octal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. A backslash without three octal digits after
    // it is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size() && is_octal(field[i + 1]) && is_octal(field[i + 2]) &&
        is_octal(field[i + 3])) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
      continue;
    }
    out += field[i];
  }
  return out;
}

// The fields are views into `line`, valid only as long as the text behind it. Runs of spaces give
// no empty fields.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while (pos < line.size()) {
    std::size_t space = line.find(' ', pos);
    if (space == std::string_view::npos) space = line.size();
    if (space > pos) fields.push_back(line.substr(pos, space - pos));
    pos = space + 1;
  }
  return fields;
}

// A file that is missing or empty counts as a no.
bool FileSaysOne(const std::filesystem::path& path) {
  std::ifstream in(path);
  char c = 0;
  return in.get(c) && c == '1';
}

}  // namespace

std::vector<MountRecord> ParseMountInfo(std::string_view text) {
  // id parent major:minor root mount-point options [optional...] - type source super-options
  std::vector<MountRecord> records;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::vector<std::string_view> fields = SplitFields(text.substr(pos, end - pos));
    pos = end + 1;

    // Six fixed fields come first, then a varying number of optional ones, so "-" can stand at
    // index 6 at the earliest; type and source are then 7 and 8.
    std::size_t separator = 6;
    while (separator < fields.size() && fields[separator] != "-") ++separator;
    // Passing this check also proves that the fixed fields 2 and 4 read below exist.
    if (separator + 2 >= fields.size()) continue;  // no "-", type and source: not a mount line
    MountRecord record;
    record.device_number = std::string(fields[2]);
    record.mount_point = Unescape(fields[4]);
    record.fs_type = Unescape(fields[separator + 1]);
    record.source = Unescape(fields[separator + 2]);
    records.push_back(std::move(record));
  }
  return records;
}

std::optional<BlockDevice> ProbeBlockDevice(const std::filesystem::path& sys_root, std::string_view device_number) {
  std::error_code ec;
  // The entry for a number such as "8:17" is a link to the device's own directory. Resolving it
  // yields the kernel name as the last component; a number with no entry fails here.
  std::filesystem::path device =
      std::filesystem::canonical(sys_root / "dev" / "block" / std::string(device_number), ec);
  if (ec) return std::nullopt;
  BlockDevice result;
  result.name = PathToUtf8(device.filename());
  // A partition's directory holds a file "partition" and lies inside its disk's directory, which
  // is where "removable" is found.
  std::filesystem::path disk = std::filesystem::exists(device / "partition", ec) ? device.parent_path() : device;
  // USB hard disks often report 0 in "removable", so the resolved path, which runs through the bus
  // ("/usb1/"), is searched as well.
  result.removable = FileSaysOne(disk / "removable") || PathToUtf8(device).find("/usb") != std::string::npos;
  return result;
}

std::vector<MountRecord> ReadMountTable() {
  ReadOutcome table = ReadWholeFile("/proc/self/mountinfo", 16u << 20);
  if (!table.ok) return {};
  std::vector<MountRecord> records = ParseMountInfo(table.bytes);
  for (MountRecord& record : records) {
    if (std::optional<BlockDevice> device = ProbeBlockDevice("/sys", record.device_number)) {
      record.block_device = std::move(device->name);
      record.removable = device->removable;
    }
  }
  return records;
}

}  // namespace zorvel
