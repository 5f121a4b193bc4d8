# Qt Charts for the logs' and the register's charts, on the qtbase above.
source_package=qt6-charts
depends=(qtbase)
build_recipe() {
  local source=$1 prefix=$2 qt=${dep_prefix[qtbase]}
  # The toolchain file looks for packages only below ZORVEL_WINDOWS_SYSROOT.
  ZORVEL_WINDOWS_SYSROOT=$qt cmake -S "$source" -B "$source/build-windows" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  cmake --build "$source/build-windows" -j "$jobs"
  cmake --install "$source/build-windows"
}
