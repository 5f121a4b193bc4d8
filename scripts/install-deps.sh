#!/usr/bin/env bash
# Installs every Debian 12 package that ZORVEL needs to build, test and run.
# Safe to run again: it installs only what dpkg does not list as installed;
# that needs root (or sudo).
set -euo pipefail
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config git
  # core libraries
  libzip-dev zipcmp zipmerge ziptool libdeflate-dev libpugixml-dev libxlsxwriter-dev libserialport-dev
  # the visit protocol: PDF with embedded TrueType fonts
  libhpdf-dev
  # the register of readings: SQLite and PostgreSQL engines, zstd for the stored dumps, SHA-256 from libcrypto
  libsqlite3-dev libpq-dev libzstd-dev libssl-dev
  # zorvel-cli: option parsing and JSON output (header-only)
  libcli11-dev nlohmann-json3-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev python3 python3-openpyxl libfaketime
  # the protocol's tests read its pages back (pdftotext, pdfinfo)
  poppler-utils
  # the register's tests start a private PostgreSQL 15 server
  postgresql-15
  # GUI: Qt 6 widgets, its platform plugins, a font with Cyrillic, a virtual display
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev fonts-dejavu-core
  # reports: Liberation Sans, with Arial's letter widths, for the reports' pages
  fonts-liberation2
  # GUI: charts of the logs (Qt Charts needs the OpenGL module's CMake files), Qt's own Russian texts
  qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n
  xvfb xauth
  # installing and packaging: icons, checks of the menu entry, metainfo and manual pages
  librsvg2-bin desktop-file-utils appstream groff-base dpkg-dev file
)
# Fuzzing only (fuzz/run.sh asks for it): clang with libFuzzer and its sanitizer runtimes.
if [ "${ZORVEL_FUZZ_DEPS:-0}" = 1 ]; then
  PACKAGES+=(clang-14 libclang-rt-14-dev)
fi
if [ "${ZORVEL_SKIP_APT:-0}" = 1 ]; then exit 0; fi
# Ask dpkg first: when everything is installed there is nothing to fetch, and
# no root, network or package lock is needed.
# dpkg-query fails when one of them is unknown to dpkg; that one is missing.
INSTALLED=" $({ dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${PACKAGES[@]}" 2>/dev/null || true; } |
  sed -n 's/^installed //p' | tr '\n' ' ')"
MISSING=()
for package in "${PACKAGES[@]}"; do
  if [[ "$INSTALLED" != *" $package "* ]]; then MISSING+=("$package"); fi
done
if [ ${#MISSING[@]} -eq 0 ]; then exit 0; fi
echo "Installing: ${MISSING[*]}" >&2
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${MISSING[@]}"
