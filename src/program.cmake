# The program: its start-up and its entry (app/program/) on the window library.
# On a Wayland compositor the start-up asks it for its outputs before Qt
# connects: libwayland-client and the xdg-output protocol, whose
# output names are the names Qt gives its screens.
enable_language(C)
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
set(xdg_output_xml ${WAYLAND_PROTOCOLS_DIR}/unstable/xdg-output/xdg-output-unstable-v1.xml)
set(xdg_output_dir ${CMAKE_CURRENT_BINARY_DIR}/wayland)
add_custom_command(
  OUTPUT ${xdg_output_dir}/xdg-output-unstable-v1-client-protocol.h ${xdg_output_dir}/xdg-output-unstable-v1-protocol.c
  COMMAND ${CMAKE_COMMAND} -E make_directory ${xdg_output_dir}
  COMMAND ${WAYLAND_SCANNER} client-header ${xdg_output_xml} ${xdg_output_dir}/xdg-output-unstable-v1-client-protocol.h
  COMMAND ${WAYLAND_SCANNER} private-code ${xdg_output_xml} ${xdg_output_dir}/xdg-output-unstable-v1-protocol.c
  DEPENDS ${xdg_output_xml}
  COMMENT "Generating the xdg-output client protocol")
add_library(sizematch_wayland_protocols STATIC ${xdg_output_dir}/xdg-output-unstable-v1-protocol.c)
set_target_properties(sizematch_wayland_protocols PROPERTIES LINKER_LANGUAGE C)
target_include_directories(sizematch_wayland_protocols PUBLIC ${xdg_output_dir})
target_link_libraries(sizematch_wayland_protocols PUBLIC PkgConfig::WAYLAND_CLIENT)

# The scale keeper changes Qt's scale factors while the program runs, which
# only Qt's private interface can do (Debian: qt6-base-private-dev). Qt 6.4
# and 6.8 define its target with Qt Gui's.
find_package(Qt6 REQUIRED COMPONENTS Gui)
if(NOT TARGET Qt6::GuiPrivate)
  find_package(Qt6 REQUIRED COMPONENTS GuiPrivate)
endif()
# The output query, a library of its own that the program and its test's probe link.
add_library(sizematch_wayland_outputs STATIC app/program/wayland_outputs.cpp)
target_link_libraries(sizematch_wayland_outputs PUBLIC sizematch_app_core sizematch_wayland_protocols)

# The start-up, a library that the program and every other main that shows
# the window link (the widget tests, the soak, the probes).
add_library(sizematch_startup STATIC app/program/startup.cpp app/program/scale_keeper.cpp
  app/program/wayland_scale.cpp app/program/remembered_outputs.cpp app/program/window_destroyed.cpp
  app/program/x11_icon_name.cpp)
# libxcb: the window's older icon name, which Qt leaves unset under X11.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(sizematch_startup PUBLIC sizematch_window
  PRIVATE sizematch_wayland_outputs Qt6::GuiPrivate PkgConfig::XCB)

add_executable(sizematch app/program/main.cpp)
target_link_libraries(sizematch PRIVATE sizematch_startup)
set_target_properties(sizematch PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
include(install.cmake)
