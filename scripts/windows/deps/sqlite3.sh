# The register's file engine. The amalgamation is made on the build machine
# (it needs tclsh), then compiled alone into sqlite3.dll with the options of
# Debian's own build that the register relies on.
source_package=sqlite3
build_recipe() {
  local prefix=$2 version
  mkdir -p host && (cd host && ../configure --disable-tcl --disable-readline >/dev/null && make -j "$jobs" sqlite3.c sqlite3.h)
  mkdir -p "$prefix/bin" "$prefix/lib/pkgconfig" "$prefix/include"
  "$cross-gcc-posix" -O2 -shared -o "$prefix/bin/sqlite3.dll" -Wl,--out-implib,"$prefix/lib/libsqlite3.dll.a" \
    -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_JSON1 \
    -DSQLITE_ENABLE_RTREE -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_ENABLE_DBSTAT_VTAB \
    host/sqlite3.c
  install -m644 host/sqlite3.h src/sqlite3ext.h "$prefix/include/"
  version=$(cat VERSION)
  cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine
Version: $version
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
PC
}
