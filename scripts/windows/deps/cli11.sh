# Option parsing of zorvel-cli, header-only: Debian's headers and CMake package.
installed_package=libcli11-dev
build_recipe() {
  local prefix=$2
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -a /usr/include/CLI "$prefix/include/"
  cp -a /usr/share/cmake/CLI11 "$prefix/share/cmake/"
}
