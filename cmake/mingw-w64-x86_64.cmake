# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-building for 64-bit Windows with Debian's MinGW-w64 (POSIX threads, so
# std::thread works). Libraries are looked up in the folder the dependency
# cache is gathered into (ZORVEL_WINDOWS_SYSROOT, from the environment or the
# command line) and in MinGW's own; programs and tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_AR ${triplet}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${triplet}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT ZORVEL_WINDOWS_SYSROOT AND DEFINED ENV{ZORVEL_WINDOWS_SYSROOT})
  set(ZORVEL_WINDOWS_SYSROOT $ENV{ZORVEL_WINDOWS_SYSROOT})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZORVEL_WINDOWS_SYSROOT)
set(CMAKE_FIND_ROOT_PATH ${ZORVEL_WINDOWS_SYSROOT} /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the gathered folder's .pc files only, never the build
# machine's.
if(ZORVEL_WINDOWS_SYSROOT)
  set(ENV{PKG_CONFIG_LIBDIR} ${ZORVEL_WINDOWS_SYSROOT}/lib/pkgconfig:/usr/${triplet}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()

# Wine, with the DLLs of the gathered folder and of the compiler on its path
# and a prefix of the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/wine-run.sh)
