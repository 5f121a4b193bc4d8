# Sourced by scripts/build-windows.sh: the content-keyed cache of the Windows
# builds of ZORVEL's dependencies. Each dependency is a recipe in deps/ and is
# built once per key, its Debian source version plus a hash of its recipe (and
# of the common CMake steps), of the cross toolchain and of the keys of the
# dependencies it builds on; a changed recipe or a new Debian version rebuilds
# that dependency alone.
#
# A recipe sets either source_package (a Debian source package, fetched with
# apt-get source) or installed_package (a -dev package of this machine whose
# files are the source), optionally depends=(other recipes), and defines
# build_recipe SOURCE_DIR PREFIX. It finds the prefixes of its dependencies in
# dep_prefix[name], the cross triplet in $cross, the toolchain file in
# $toolchain and the job count in $jobs.

declare -A dep_key dep_prefix
cross=x86_64-w64-mingw32

# The Debian version apt-get source would fetch, from the name of its .dsc.
source_version() {
  local dsc
  dsc=$(apt-get source --print-uris -qq "$1" 2>/dev/null | grep -o "'[^']*\.dsc'" | head -n 1 | tr -d "'")
  if [ -z "$dsc" ]; then
    echo "Нет исходных текстов пакета $1 в источниках apt этой машины" >&2
    return 1
  fi
  basename "$dsc" .dsc | sed 's/^[^_]*_//; s/%2b/+/g; s/%7e/~/g; s/%3a/:/g'
}

installed_version() {
  dpkg-query -W -f='${Version}' "$1"
}

toolchain_fingerprint() {
  { "$cross-g++-posix" --version | head -n 1; cat "$toolchain"; } | sha256sum | cut -c1-16
}

# Loads a recipe into a subshell-safe set of variables and prints its key.
recipe_key() {
  local name=$1 recipe=$deps_dir/$1.sh version
  (
    source_package="" installed_package="" depends=()
    source "$recipe"
    if [ -n "$source_package" ]; then version=$(source_version "$source_package")
    else version=$(installed_version "$installed_package"); fi
    {
      cat "$recipe"
      declare -f cmake_recipe
      toolchain_fingerprint
      for dep in "${depends[@]}"; do echo "$dep ${dep_key[$dep]}"; done
    } | sha256sum | cut -c1-12 | sed "s/^/${version//[:~]/_}-/"
  )
}

# The unpacked source of a recipe, in a fresh work folder.
prepare_source() {
  local name=$1 work=$2
  rm -rf "$work"
  mkdir -p "$work"
  if [ -n "$source_package" ]; then
    (cd "$work" && apt-get source -qq "$source_package" >/dev/null)
    find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1
  else
    mkdir -p "$work/src"
    echo "$work/src"
  fi
}

build_dependency() {
  local name=$1 key prefix work started
  key=$(recipe_key "$name")
  prefix=$cache_dir/$name-$key
  dep_key[$name]=$key
  dep_prefix[$name]=$prefix
  # Builds of earlier keys go: a cache that only grew would fill the disk.
  for old in "$cache_dir/$name"-[0-9]*; do
    case $old in "$prefix" | "$prefix.complete") ;; *) rm -rf "$old" ;; esac
  done
  if [ -f "$prefix.complete" ]; then
    echo "  $name $key: из кэша"
    return 0
  fi
  started=$SECONDS
  echo "  $name $key: сборка..."
  work=$cache_dir/work/$name
  # Not in a condition, or errexit would be off inside the recipe.
  local status=0
  set +e
  (
    set -euo pipefail
    source_package="" installed_package="" depends=()
    source "$deps_dir/$name.sh"
    source_dir=$(prepare_source "$name" "$work")
    rm -rf "$prefix" "$prefix.complete"
    mkdir -p "$prefix"
    cd "$source_dir"
    build_recipe "$source_dir" "$prefix"
  ) >"$cache_dir/$name.log" 2>&1
  status=$?
  set -e
  if [ $status != 0 ]; then
    echo "Не удалось собрать $name для Windows; журнал сборки: $cache_dir/$name.log" >&2
    tail -n 30 "$cache_dir/$name.log" >&2
    return 1
  fi
  # Only a finished build is marked; an unmarked folder is built again from
  # nothing, so a stopped build never counts as cached.
  touch "$prefix.complete"
  rm -rf "$work"
  echo "  $name: $((SECONDS - started)) с"
}

# The common CMake build of a recipe: shared libraries, installed into PREFIX.
cmake_recipe() {
  local source=$1 prefix=$2
  shift 2
  cmake -S "$source" -B "$source/build-windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DBUILD_SHARED_LIBS=ON "$@"
  cmake --build "$source/build-windows" -j "$jobs"
  cmake --install "$source/build-windows"
}
