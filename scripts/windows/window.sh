# Sourced by scripts/build-windows.sh: what the window adds to the Windows
# build. Qt comes from its Debian sources into the same cache as the other
# dependencies (deps/qtbase.sh, qtcharts.sh, qttranslations.sh) and is
# cross-built with this machine's own Qt tools of the same version (moc, rcc,
# uic; lrelease for the translations); ZORVEL.exe gathers Qt beside it
# (cmake/windows_program.cmake); package.sh makes the installer and the
# portable zip from the program folder.
WINDOW_TOOLS=(
  # the host Qt whose tools the cross build runs
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools
  # the program icon, the installer, the portable zip
  librsvg2-bin icoutils nsis zip
  # looking at the window under Wine (screenshot.sh, test-installer.sh):
  # a virtual display, xwininfo, import, keys sent to it, Wine's own Tahoma
  xvfb x11-utils imagemagick xdotool fonts-wine
)
WINDOW_DEPENDENCIES=(qtbase qtcharts qttranslations)
WINDOW_CONFIGURE=(-DZORVEL_GUI=ON -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
WINDOW_TARGETS=(zorvel)

window_packages() {
  bash "$root/scripts/windows/package.sh" "$1"
}

# ZORVEL_WINDOWS_WINDOW=0: the core and zorvel-cli alone, without Qt, the
# window, the installer and the zip (Qt takes half an hour on 2 cores: a
# quick check of the cross build, as in CI, needs none of it).
if [ "${ZORVEL_WINDOWS_WINDOW:-1}" = 0 ]; then
  WINDOW_TOOLS=()
  WINDOW_DEPENDENCIES=()
  WINDOW_CONFIGURE=(-DZORVEL_GUI=OFF)
  WINDOW_TARGETS=()
  window_packages() { :; }
fi
