#!/usr/bin/env bash
# Writes a deb-src entry for each of the machine's own Debian package sources
# (deb822 files in /etc/apt/sources.list.d and one-line /etc/apt/sources.list),
# so that `apt-get source` finds the sources of the packages the machine already
# installs from. No archive host is named here: they are the machine's own.
set -euo pipefail
target=/etc/apt/sources.list.d/zorvel-deb-src.sources
. /etc/os-release
deb822_entries=$(
  {
    shopt -s nullglob
    for file in /etc/apt/sources.list.d/*.sources; do
      [ "$file" = "$target" ] && continue
      cat "$file"
      printf '\n\n'
    done
  } | awk -v code="$VERSION_CODENAME" '
    BEGIN { RS = ""; FS = "\n" }
    {
      keep = 1; has_types = 0; out = ""
      for (i = 1; i <= NF; i++) {
        line = $i
        if (line ~ /^#/) continue
        if (line ~ /^Types:/) {
          has_types = 1
          if (line !~ /[ \t]deb([ \t]|$)/) keep = 0
          line = "Types: deb-src"
        }
        if (line ~ /^Suites:/ && line !~ ("[ \t]" code)) keep = 0
        if (line ~ /^Enabled:[ \t]*no/) keep = 0
        out = out line "\n"
      }
      if (keep && has_types) printf "%s\n", out
    }'
)
# A one-line entry for an archive a deb822 file names already is left out: apt
# refuses two entries of one archive that differ in their options (a
# debootstrapped root has both, the deb822 one with Signed-By).
entries=$(
  [ -n "$deb822_entries" ] && printf '%s\n\n' "$deb822_entries"
  if [ -f /etc/apt/sources.list ]; then
    # One-line entries: "deb [options] uri suite components".
    sed -n "s/^[[:space:]]*deb[[:space:]]\(.*[[:space:]]$VERSION_CODENAME[^[:space:]]*[[:space:]].*\)$/deb-src \1/p" \
      /etc/apt/sources.list | while read -r line; do
      echo "$line" | awk -v known="$deb822_entries" '{
        types = "Types: deb-src"; n = 2; opts = ""
        if ($2 ~ /^\[/) { while ($n !~ /\]$/) { opts = opts " " $n; n++ } opts = opts " " $n; n++ }
        uri = $n; sub(/\/$/, "", uri)
        split(known, lines, "\n")
        for (k in lines) if (lines[k] ~ /^URIs:/ && (" " lines[k] " ") ~ ("[ \t]" uri "/?[ \t]")) exit
        printf "%s\nURIs: %s\nSuites: %s\nComponents:", types, $n, $(n+1)
        for (i = n + 2; i <= NF; i++) printf " %s", $i
        printf "\n"
        if (opts ~ /signed-by=/) { sub(/.*signed-by=/, "", opts); sub(/[ \]].*/, "", opts); printf "Signed-By: %s\n", opts }
        printf "\n"
      }'
    done
  fi
)
if [ -z "$entries" ]; then
  echo "Не найдено ни одного источника пакетов Debian в /etc/apt: негде взять исходные тексты зависимостей" >&2
  exit 1
fi
if [ -f "$target" ] && [ "$(cat "$target")" = "$entries" ]; then exit 0; fi
printf '%s\n' "$entries" >"$target"
apt-get update -qq
