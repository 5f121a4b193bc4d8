#!/usr/bin/env bash
# Builds ZORVEL and shows it at work on the bundled sample dumps.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
./build/program/zorvel-cli passport samples/*
