# The visit protocol's PDF. No PNG images are drawn, so without libpng.
source_package=libharu
build_recipe() {
  local prefix=$2
  # The autotools' configuration header of the source would shadow the one
  # CMake writes.
  rm -f include/hpdf_config.h
  cmake_recipe "$1" "$prefix" -DLIBHPDF_SHARED=ON -DLIBHPDF_STATIC=OFF -DLIBHPDF_EXAMPLES=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON
  # Its DLL's import library is named after the target ("liblibhpdf"); the
  # linker looks for -lhpdf.
  for file in "$prefix"/lib/liblibhpdf*.a; do
    [ -e "$file" ] && ln -sf "$(basename "$file")" "$prefix/lib/libhpdf.dll.a"
  done
  # Its README, CHANGES and INSTALL land in the prefix itself.
  rm -f "$prefix/README" "$prefix/CHANGES" "$prefix/INSTALL"
  rm -rf "$prefix/if"
}
