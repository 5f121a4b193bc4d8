# SPDX-License-Identifier: GPL-3.0-or-later
# The window as a Windows program: ZORVEL.exe with its icon and version
# resource, and beside it in the program folder what Qt loads at run time
# (its DLLs, the windows platform plugin, the Windows style and Qt's Russian
# texts), so that the folder runs as it is, from a build or a USB stick.
# The other DLLs (the compiler's runtime, the core's libraries) are gathered
# by scripts/windows/gather_dlls.sh.
enable_language(RC)

function(zorvel_windows_program target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/windows)
  set(svg ${CMAKE_SOURCE_DIR}/data/desktop/zorvel.svg)
  set(icon ${out}/zorvel.ico)
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(ICOTOOL icotool REQUIRED)
  set(pngs)
  set(render)
  foreach(size 16 24 32 48 64 256)
    list(APPEND pngs ${out}/icon-${size}.png)
    list(APPEND render COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${out}/icon-${size}.png ${svg})
  endforeach()
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    ${render}
    COMMAND ${ICOTOOL} --create --output=${icon} ${pngs}
    DEPENDS ${svg}
    COMMENT "Program icon zorvel.ico"
    VERBATIM)

  set(ZORVEL_WINDOWS_ICON ${icon})
  set(ZORVEL_WINDOWS_DESCRIPTION "Анализ регистратора параметров ВИТ-5")
  configure_file(${CMAKE_SOURCE_DIR}/data/windows/zorvel.rc.in ${out}/zorvel.rc @ONLY)
  target_sources(${target} PRIVATE ${out}/zorvel.rc)
  # The texts of the resource are UTF-8.
  set_source_files_properties(${out}/zorvel.rc PROPERTIES OBJECT_DEPENDS ${icon} COMPILE_OPTIONS "--codepage=65001")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ZORVEL WIN32_EXECUTABLE ON)

  # windeployqt's work, done by the build. Qt finds its plugins and
  # translations from qt.conf, beside the program.
  find_file(ZORVEL_QTBASE_RU qtbase_ru.qm PATHS ${ZORVEL_WINDOWS_SYSROOT} PATH_SUFFIXES translations
            NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(program ${ZORVEL_PROGRAM_DIR})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_RUNTIME_DLLS:${target}> ${program}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${program}/platforms ${program}/styles ${program}/translations
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> ${program}/platforms
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> ${program}/styles
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZORVEL_QTBASE_RU} ${program}/translations
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/data/windows/qt.conf ${program}
    COMMAND_EXPAND_LISTS
    VERBATIM)
endfunction()
