# SPDX-License-Identifier: GPL-3.0-or-later
# The folders an installed ZORVEL uses, known to the program at build time:
# <prefix>/share/zorvel for the data it ships, and the same folder relative to
# the installed executables, which keeps a moved or staged tree working.
include(GNUInstallDirs)
set(ZORVEL_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/zorvel)
set(ZORVEL_INSTALL_FULL_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/zorvel)
file(RELATIVE_PATH ZORVEL_DATA_DIR_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${ZORVEL_INSTALL_FULL_DATA_DIR})
configure_file(${CMAKE_SOURCE_DIR}/src/workspace/install_dirs.h.in
               ${CMAKE_BINARY_DIR}/generated/workspace/install_dirs.h @ONLY)
