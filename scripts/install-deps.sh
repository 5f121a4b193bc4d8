#!/usr/bin/env bash
# Installs every Debian 12 package that ZORVEL needs to build, test and run.
# Safe to run again; needs root (or sudo).
set -euo pipefail
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config git
  # core libraries
  libzip-dev zipcmp zipmerge ziptool libpugixml-dev libxlsxwriter-dev libserialport-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev python3 python3-openpyxl libfaketime
  # GUI: Qt 6 widgets, its platform plugins, a font with Cyrillic, a virtual display
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev fonts-dejavu-core
  xvfb xauth
)
# Fuzzing only (fuzz/run.sh asks for it): clang with libFuzzer and its sanitizer runtimes.
if [ "${ZORVEL_FUZZ_DEPS:-0}" = 1 ]; then
  PACKAGES+=(clang-14 libclang-rt-14-dev)
fi
if [ "${ZORVEL_SKIP_APT:-0}" != 1 ]; then
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${PACKAGES[@]}"
fi
