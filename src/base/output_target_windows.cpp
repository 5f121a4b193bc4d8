#include "base/output_target.h"

#include <cerrno>

#include "base/output_target_text.h"
#include "base/system_error_text.h"

namespace zorvel {

// A symbolic link, a junction or any other reparse point is refused rather
// than written through: which of them the system follows, and for whom,
// depends on its kind and on policies the program cannot see.
Result<std::filesystem::path> ResolveOutputTarget(const std::filesystem::path& target) {
  FileNode node;
  int error = 0;
  if (!LookAtNode(target, LinkRule::kDoNotFollow, node, error)) {
    // Nothing there yet: the new file is made under this name.
    if (error == ENOENT) return target;
    return CannotWrite(target, SystemErrorText(error));
  }
  if (node.kind == NodeKind::kRegular) return target;
  if (node.kind == NodeKind::kLink) {
    return CannotWrite(target, "это ссылка (точка повторной обработки); через ссылки файлы не записываются, "
                               "укажите сам файл");
  }
  return CannotWrite(target, "это не файл (" + KindOfNonRegular(node.kind) + ")");
}

}  // namespace zorvel
