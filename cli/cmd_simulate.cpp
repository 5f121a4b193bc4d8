#include <cstdio>

#include "commands.h"

namespace zorvel::cli {

int RunSimulate(Args) {
  std::fprintf(stderr, "zorvel-cli simulate: команда еще не реализована\n");
  return 2;
}

}  // namespace zorvel::cli
