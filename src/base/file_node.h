#pragma once
// What a name in the file system leads to, as the system tells it: the kind
// of node, which file it is (every name of one file gives the same volume
// and file number) and how many names the file has.
#include <cstdint>
#include <filesystem>
#include <string>

namespace zorvel {

enum class NodeKind { kRegular, kFolder, kLink, kFifo, kDevice, kSocket, kOther };

struct FileNode {
  NodeKind kind = NodeKind::kOther;
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  std::uint64_t names = 0;  // hard links, the name looked at included
  std::uint64_t size = 0;
  bool executable = false;  // a program the system would start

  bool SameFileAs(const FileNode& other) const { return volume == other.volume && file == other.file; }
};

// "папка", "именованный канал", "устройство", "сокет", or "не обычный файл"
// for a node that is not a regular file.
std::string KindOfNonRegular(NodeKind kind);

enum class LinkRule { kFollow, kDoNotFollow };

// The node under `path`; false with the system's error number (errno's
// numbering, base/system_error_text.h) when there is none to look at.
// kDoNotFollow looks at a link (a symbolic link, a reparse point) itself.
bool LookAtNode(const std::filesystem::path& path, LinkRule links, FileNode& node, int& error_number);

// A name under which LookAtNode (following links) finds the running
// executable, and the folder it was started from (empty when unknown).
std::filesystem::path RunningProgram();
std::filesystem::path RunningProgramFolder();

}  // namespace zorvel
