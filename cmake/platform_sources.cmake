# SPDX-License-Identifier: GPL-3.0-or-later
# The few places that touch the operating system come in pairs behind one
# header: NAME_posix.cpp and NAME_windows.cpp. zorvel_platform_sources(<list
# variable>) keeps the half for the system being built for, so that portable
# code never asks which system it runs on.
function(zorvel_platform_sources var)
  set(kept)
  foreach(source IN LISTS ${var})
    if(WIN32 AND source MATCHES "_posix\\.cpp$")
      continue()
    endif()
    if(NOT WIN32 AND source MATCHES "_windows\\.cpp$")
      continue()
    endif()
    list(APPEND kept ${source})
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()
