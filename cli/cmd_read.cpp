#include <cstdio>

#include "commands.h"

namespace zorvel::cli {

int RunRead(Args) {
  std::fprintf(stderr, "zorvel-cli read: команда еще не реализована\n");
  return 2;
}

}  // namespace zorvel::cli
