# Compression of the workbook parts that are rewritten. Its Makefile knows
# MinGW; the import library and pkg-config file are put where MinGW looks.
source_package=libdeflate
build_recipe() {
  local prefix=$2
  make -j "$jobs" CC="$cross-gcc-posix" libdeflate.dll
  mkdir -p "$prefix/bin" "$prefix/lib/pkgconfig" "$prefix/include"
  install -m755 libdeflate.dll "$prefix/bin/"
  install -m644 libdeflate.lib "$prefix/lib/libdeflate.dll.a"
  install -m644 libdeflate.h "$prefix/include/"
  sed -e "s|@PREFIX@|$prefix|" -e "s|@LIBDIR@|$prefix/lib|" -e "s|@INCDIR@|$prefix/include|" \
    -e "s|@VERSION@|$(sed -n 's/^#define LIBDEFLATE_VERSION_STRING[[:space:]]*"\(.*\)"/\1/p' libdeflate.h)|" \
    libdeflate.pc.in >"$prefix/lib/pkgconfig/libdeflate.pc"
}
