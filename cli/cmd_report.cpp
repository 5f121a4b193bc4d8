#include <cstdio>

#include "commands.h"

namespace zorvel::cli {

int RunReport(Args) {
  std::fprintf(stderr, "zorvel-cli report: команда еще не реализована\n");
  return 2;
}

}  // namespace zorvel::cli
