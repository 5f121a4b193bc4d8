#!/usr/bin/env bash
# Installs what is missing, then configures and builds ZORVEL in build/.
#
# It always configures with the flags CI checks (-DZORVEL_WERROR=ON): every
# script that builds here (run.sh, test.sh, screenshot.sh) then shares one
# build, and none compiles again what another one built. Arguments go to the
# configure step after those flags (a later -D wins), except --target NAME
# (repeatable), which builds only that target and what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
configure=(-DZORVEL_WERROR=ON)
targets=()
while (($#)); do
  if [[ $1 == --target ]]; then
    [[ $# -ge 2 ]] || { echo "build.sh: после --target нужно имя цели" >&2; exit 2; }
    targets+=(--target "$2")
    shift 2
  else
    configure+=("$1")
    shift
  fi
done
bash scripts/install-deps.sh
cmake --preset default "${configure[@]}" >/dev/null
cmake --build --preset default "${targets[@]}"
