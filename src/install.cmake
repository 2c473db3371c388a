# Installation as a desktop program: the binary, its menu entry and its icon,
# in the places the freedesktop menu and icon theme look for them.
include(GNUInstallDirs)

# The icon is the window's own icon drawing, written to a PNG at build time.
add_executable(write_icon app/build_tools/write_icon.cpp)
target_link_libraries(write_icon PRIVATE sizematch_window)
set(SIZEMATCH_ICON_PNG ${PROJECT_BINARY_DIR}/sizematch.png)
add_custom_command(OUTPUT ${SIZEMATCH_ICON_PNG}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${PROJECT_BINARY_DIR}/xdg-runtime
          $<TARGET_FILE:write_icon> ${SIZEMATCH_ICON_PNG}
  DEPENDS write_icon
  COMMENT "Drawing the icon sizematch.png")
add_custom_target(sizematch_icon ALL DEPENDS ${SIZEMATCH_ICON_PNG})

install(TARGETS sizematch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES app/program/sizematch.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SIZEMATCH_ICON_PNG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
