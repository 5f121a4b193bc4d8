# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts where, and the Debian package made from it.
#
#   bin/zorvel, bin/zorvel-cli
#   share/zorvel/            version map, layout files, report templates (data/)
#   share/applications/      the menu entry
#   share/metainfo/          AppStream metainfo
#   share/icons/hicolor/     the icon, scalable and as PNG
#   share/man/man1/          zorvel(1), zorvel-cli(1)
#   share/doc/zorvel/        copyright (Debian machine-readable format): the
#                            program's licence and every linked library's
#
# Nothing of tests/, bench/ or tools/ is installed: the program needs none of
# it at run time. The installed program finds its data in ../share/zorvel
# beside its executables, then in ${CMAKE_INSTALL_FULL_DATADIR}/zorvel.

set(ZORVEL_APP_ID invalid.zorvel.Zorvel)
set(desktop_dir ${CMAKE_SOURCE_DIR}/data/desktop)
set(generated_dir ${CMAKE_BINARY_DIR}/install)

install(TARGETS zorvel-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET zorvel)
  install(TARGETS zorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${desktop_dir}/${ZORVEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${desktop_dir}/${ZORVEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The icon: the crane of the window icon, drawn as SVG; the PNG sizes are
  # rendered from it for desktops that want bitmaps.
  set(icon_theme_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${desktop_dir}/zorvel.svg DESTINATION ${icon_theme_dir}/scalable/apps)
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  set(icon_outputs)
  foreach(size 16 24 32 48 64 128 256)
    set(png ${generated_dir}/icons/${size}x${size}/zorvel.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${generated_dir}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${desktop_dir}/zorvel.svg
      DEPENDS ${desktop_dir}/zorvel.svg
      COMMENT "Icon ${size}x${size}"
      VERBATIM)
    list(APPEND icon_outputs ${png})
    install(FILES ${png} DESTINATION ${icon_theme_dir}/${size}x${size}/apps)
  endforeach()
  add_custom_target(zorvel-icons ALL DEPENDS ${icon_outputs})
endif()

# The licence of the program and of the libraries it links; the same list is
# in src/base/linked_libraries.h for the window's "О программе".
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zorvel)

# Manual pages, with the version and the data folder filled in, compressed
# as Debian wants them.
find_program(GZIP gzip REQUIRED)
set(man_outputs)
foreach(page zorvel zorvel-cli)
  configure_file(${CMAKE_SOURCE_DIR}/data/man/${page}.1 ${generated_dir}/man/${page}.1 @ONLY)
  set(gz ${generated_dir}/man/${page}.1.gz)
  add_custom_command(
    OUTPUT ${gz}
    COMMAND ${GZIP} -9 -n -f -k ${generated_dir}/man/${page}.1
    DEPENDS ${generated_dir}/man/${page}.1
    COMMENT "Manual page ${page}(1)"
    VERBATIM)
  list(APPEND man_outputs ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(zorvel-man ALL DEPENDS ${man_outputs})

# The Debian package: `bash scripts/package.sh` configures the package preset
# (prefix /usr) and runs cpack. Dependencies come from the executables'
# shared libraries (dpkg-shlibdeps) plus what Qt loads at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvel)
set(CPACK_PACKAGE_VENDOR ZORVEL)
set(CPACK_PACKAGE_CONTACT "ZORVEL <support@zorvel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "service tool for ВИТ crane load limiter recorders")
set(CPACK_PACKAGE_DESCRIPTION
    "ZORVEL reads the 270336-byte memory image of a ВИТ parameter recorder over a
serial port from the ПКД-8 reader, browses dump files (.rpk, .sai, .pkd) and
shows their passports, decoded for the recorder's model, and fills .xlsx
reports from template workbooks. The window and its texts are in
Russian; zorvel-cli offers every action on the command line.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.zorvel.invalid/")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs a Qt platform plugin to open at all; xdg-open opens the
# reports and the links, the Cyrillic texts want a font that has them, and
# Qt's own buttons and menus are Russian with Qt's translations. The reports
# are set in Arial; Liberation Sans has its letter widths, so a report opened
# on this machine breaks its pages where it does elsewhere.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-dejavu-core, fonts-liberation2, qt6-translations-l10n")
include(CPack)
