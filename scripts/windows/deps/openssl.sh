# SHA-256 of the register's dumps, and TLS to the register's server (libpq).
source_package=openssl
build_recipe() {
  local prefix=$2
  ./Configure mingw64 shared no-tests --cross-compile-prefix="$cross-" \
    --prefix="$prefix" --libdir=lib --openssldir="$prefix/ssl"
  make -j "$jobs" build_libs
  make install_dev install_runtime_libs
}
