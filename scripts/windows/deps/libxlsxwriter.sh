# Writes the report templates at build time and the workbooks the
# spreadsheet tests read back; not linked by the program.
source_package=libxlsxwriter
build_recipe() {
  cmake_recipe "$1" "$2" -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
}
