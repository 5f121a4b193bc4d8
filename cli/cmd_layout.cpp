#include <cstdio>

#include "commands.h"

namespace zorvel::cli {

int RunLayout(Args) {
  std::fprintf(stderr, "zorvel-cli layout: команда еще не реализована\n");
  return 2;
}

}  // namespace zorvel::cli
