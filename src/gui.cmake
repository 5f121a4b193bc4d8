# The Qt main window. Only the ui/ folders of the subsystems hold Qt code; they
# build into zorvel_gui, which links the core library and never compiles its
# sources a second time. The executable `zorvel` is main.cpp alone.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

file(GLOB ZORVEL_GUI_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/*/ui/*.cpp
  ${CMAKE_SOURCE_DIR}/src/*/ui/*.h)
list(REMOVE_ITEM ZORVEL_GUI_SOURCES ${CMAKE_SOURCE_DIR}/src/app/ui/main.cpp)

add_library(zorvel_gui STATIC ${ZORVEL_GUI_SOURCES})
set_target_properties(zorvel_gui PROPERTIES AUTOMOC ON)
target_link_libraries(zorvel_gui PUBLIC zorvel_core Qt6::Widgets)

add_executable(zorvel ${CMAKE_SOURCE_DIR}/src/app/ui/main.cpp)
target_link_libraries(zorvel PRIVATE zorvel_gui)
set_target_properties(zorvel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZORVEL_PROGRAM_DIR})
