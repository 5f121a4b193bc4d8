# Qt for the window: Core, Gui, Widgets, the windows platform plugin and its
# styles, OpenGL (Qt Charts can draw with it; without desktop OpenGL the
# windows platform plugin of 6.4 does not build) and Test for the window's
# tests. Moc, rcc and uic are this machine's own (qt6-base-dev-tools), of the
# same version. Network, SQL, D-Bus and the rest are not built: nothing of the
# window uses them. Every third-party library is Qt's bundled copy, so the
# program folder needs no further DLLs.
source_package=qt6-base
build_recipe() {
  local source=$1 prefix=$2
  cmake -S "$source" -B "$source/build-windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_opengl_desktop=ON \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_icu=OFF -DFEATURE_glib=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF \
    -DFEATURE_tabletevent=OFF
  cmake --build "$source/build-windows" -j "$jobs"
  cmake --install "$source/build-windows"
}
