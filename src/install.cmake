# Installation as a desktop program: the binary, its menu entry and its icon,
# in the places the freedesktop menu and icon theme look for them.
include(GNUInstallDirs)

# The icon is the window's own icon drawing, written to PNGs at build time: at
# 32 pixels, and enlarged by whole numbers for menus at higher scales and for
# software centres, which list a program only with an icon of 64 pixels or more.
add_executable(write_icon app/build_tools/write_icon.cpp)
target_link_libraries(write_icon PRIVATE sizematch_window)
set(SIZEMATCH_ICON_SIZES 32 64 128 256)
set(icon_files)
foreach(size ${SIZEMATCH_ICON_SIZES})
  set(icon_png ${PROJECT_BINARY_DIR}/icons/${size}x${size}/sizematch.png)
  add_custom_command(OUTPUT ${icon_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${PROJECT_BINARY_DIR}/xdg-runtime
            $<TARGET_FILE:write_icon> ${size} ${icon_png}
    DEPENDS write_icon
    COMMENT "Drawing the icon ${size}x${size}/sizematch.png")
  list(APPEND icon_files ${icon_png})
  install(FILES ${icon_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(sizematch_icon ALL DEPENDS ${icon_files})

install(TARGETS sizematch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The menu entry's description names the folder of the guide and the record
# sheet (packaging/package.cmake installs them).
include(${PROJECT_SOURCE_DIR}/cmake/install_with_paths.cmake)
sizematch_install_with_paths(app/program/sizematch.desktop.in ${CMAKE_INSTALL_DATADIR}/applications sizematch.desktop)
