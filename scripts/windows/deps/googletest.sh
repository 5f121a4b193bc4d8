# The test framework, from the sources that libgtest-dev ships.
installed_package=libgtest-dev
build_recipe() {
  cp -a /usr/src/googletest/. "$1/"
  cmake_recipe "$1" "$2" -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
}
