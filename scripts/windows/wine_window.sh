# Sourced by the scripts that look at the Windows window under Wine: a fresh
# Wine prefix with the fonts the window needs, a virtual display, and waiting
# for the window by its caption.
#
# wine_window_prefix PREFIX: a new prefix. Wine finds its own Tahoma (the
# system font it names for dialogs; fonts-wine) only in the prefix's Fonts
# folder; without it Qt falls back to a serif face.
wine_window_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
}

# wine_window_display: an Xvfb display of its own, DISPLAY set, stopped on exit.
wine_window_display() {
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  wine_window_xvfb=$!
  for _ in $(seq 50); do [ -s "$number_file" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$number_file")
  rm -f "$number_file"
}

wine_window_stop() {
  wineserver -k 2>/dev/null || true
  [ -n "${wine_window_xvfb:-}" ] && kill "$wine_window_xvfb" 2>/dev/null || true
}

# wine_window_wait CAPTION [SECONDS]: waits until a top-level window has
# exactly this caption; prints what xwininfo says of it, fails on timeout.
wine_window_wait() {
  local caption=$1 seconds=${2:-60} line
  for _ in $(seq $((seconds * 2))); do
    line=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$caption\"" | head -n 1 || true)
    if [ -n "$line" ]; then
      echo "$line"
      return 0
    fi
    sleep 0.5
  done
  echo "Окно \"$caption\" не появилось за $seconds с; окна на экране:" >&2
  xwininfo -root -tree 2>/dev/null | grep '"' | grep -v 'has no name' >&2 || true
  return 1
}
