#include "base/output_target.h"

#include <utility>

#include "base/file_io.h"
#include "base/output_target_text.h"

namespace zorvel {

Error CannotWrite(const std::filesystem::path& target, const std::string& why) {
  return Error{"Нельзя записать файл " + Quoted(target) + ": " + why};
}

void ProtectedFiles::Add(const std::filesystem::path& file, std::string role) {
  FileNode node;
  int error = 0;
  if (!LookAtNode(file, LinkRule::kFollow, node, error)) return;
  entries_.push_back({node, std::move(role)});
}

void ProtectedFiles::AddRunningProgram() {
  Add(RunningProgram(), "выполняемая программа");
  const std::filesystem::path folder = RunningProgramFolder();
  if (folder.empty()) return;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    FileNode node;
    int error = 0;
    if (!LookAtNode(it->path(), LinkRule::kFollow, node, error)) continue;
    if (node.kind == NodeKind::kRegular && node.executable) {
      entries_.push_back({node, "программа из папки выполняемой программы"});
    }
  }
}

Result<void> ProtectedFiles::CheckNode(const FileNode& existing, const std::filesystem::path& shown) const {
  if (existing.kind == NodeKind::kLink) return CannotWrite(shown, "имя заменено символьной ссылкой во время записи");
  if (existing.kind != NodeKind::kRegular) {
    return CannotWrite(shown, "это не файл (" + KindOfNonRegular(existing.kind) + ")");
  }
  // Always, whoever built this list: a program that replaces itself with a
  // report cannot be started again.
  FileNode running;
  int error = 0;
  if (LookAtNode(RunningProgram(), LinkRule::kFollow, running, error) && running.SameFileAs(existing)) {
    return CannotWrite(shown, "это выполняемая программа");
  }
  for (const Entry& entry : entries_) {
    if (entry.node.SameFileAs(existing)) return CannotWrite(shown, "это " + entry.role);
  }
  if (existing.names > 1) {
    return CannotWrite(shown, "у файла есть другие имена (жесткие ссылки: " + std::to_string(existing.names - 1) +
                                  "); новый файл заменил бы только одно из них");
  }
  return Ok();
}

Result<void> ProtectedFiles::Check(const std::filesystem::path& target) const {
  Result<std::filesystem::path> resolved = ResolveOutputTarget(target);
  if (!resolved.ok()) return resolved.error();
  FileNode node;
  int error = 0;
  if (!LookAtNode(*resolved, LinkRule::kDoNotFollow, node, error)) return Ok();  // a new file
  return CheckNode(node, target);
}

}  // namespace zorvel
