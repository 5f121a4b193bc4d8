# JSON output of zorvel-cli, header-only: Debian's headers and CMake package.
installed_package=nlohmann-json3-dev
build_recipe() {
  local prefix=$2
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -a /usr/include/nlohmann "$prefix/include/"
  cp -a /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
}
