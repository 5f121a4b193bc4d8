#include <cstdio>

#include "commands.h"

namespace zorvel::cli {

int RunPassport(Args) {
  std::fprintf(stderr, "zorvel-cli passport: команда еще не реализована\n");
  return 2;
}

}  // namespace zorvel::cli
