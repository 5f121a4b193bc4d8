/*
 * Turns a node kind into Russian words; kLink, kOther and even kRegular all fall to the default
 * wording.
 */
#include "base/file_node.h"

namespace zorvel {

std::string KindOfNonRegular(NodeKind kind) {
  switch (kind) {
    case NodeKind::kFolder:
      return "папка";
    case NodeKind::kFifo:
      return "именованный канал";
    case NodeKind::kDevice:
      return "устройство";
    case NodeKind::kSocket:
      return "сокет";
    default:
      return "не обычный файл";
  }
}

}  // namespace zorvel
