# The register's server engine: libpq alone out of PostgreSQL's sources, with
# OpenSSL for encrypted connections.
source_package=postgresql-15
depends=(openssl)
build_recipe() {
  local prefix=$2 ssl=${dep_prefix[openssl]}
  ./configure --host="$cross" --prefix="$prefix" --without-readline --without-zlib --without-icu \
    --without-llvm --with-ssl=openssl CPPFLAGS="-I$ssl/include" LDFLAGS="-L$ssl/lib" \
    CC="$cross-gcc-posix"
  make -j "$jobs" -C src/include
  make -j "$jobs" -C src/interfaces/libpq
  make -C src/include install
  make -C src/interfaces/libpq install
}
