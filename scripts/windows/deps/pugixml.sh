# XML parsing of the workbook parts.
source_package=pugixml
build_recipe() {
  cmake_recipe "$1" "$2" -DPUGIXML_BUILD_TESTS=OFF
}
