#!/bin/sh
# Runs a checker and fails when it fails or says anything at all: the
# validators report warnings with a zero exit code.
out=$("$@" 2>&1)
code=$?
if [ "$code" != 0 ] || [ -n "$out" ]; then
  printf '%s\n' "$out"
  exit 1
fi
