# SPDX-License-Identifier: GPL-3.0-or-later
# zorvel_core_library(<target> [DEPENDS <core libraries it builds on>...])
# The calling folder's .cpp files, subfolders included, as one static library;
# of a platform pair (cmake/platform_sources.cmake) the half of this system.
include(${CMAKE_CURRENT_LIST_DIR}/platform_sources.cmake)
function(zorvel_core_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS")
  file(GLOB_RECURSE sources RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  zorvel_platform_sources(sources)
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC ${arg_DEPENDS})
endfunction()
