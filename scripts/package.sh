#!/usr/bin/env bash
# Builds the Debian package of ZORVEL and leaves it as
# build/zorvel_<version>_amd64.deb; install it with
#   apt-get install ./build/zorvel_<version>_amd64.deb
# The package is built in build-package/ (prefix /usr, no tests), apart from
# the development build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset package >/dev/null
cmake --build --preset package
rm -rf build-package/package
cpack --preset package
mkdir -p build
for deb in build-package/package/zorvel_*.deb; do
  cp "$deb" build/
  echo "build/$(basename "$deb")"
done
