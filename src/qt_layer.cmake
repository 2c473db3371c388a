# The Qt layer: the window and its widgets, in a library that the program
# and the widget tests both link.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
set(CMAKE_AUTOMOC ON)

# The environment Qt starts in, a library of its own that the window bench's
# floor program shares with the program, so that both start Qt alike.
add_library(sizematch_qt_environment STATIC app/qt/qt_environment.cpp)
target_include_directories(sizematch_qt_environment PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(sizematch_qt_environment PUBLIC Qt6::Gui)

add_library(sizematch_window STATIC
  app/qt/application_title.cpp
  app/qt/deferred_repaint.cpp
  app/qt/event_boundary.cpp
  app/qt/form1.cpp
  app/qt/glyphs.cpp
  app/qt/image_panel.cpp
  app/qt/push_button.cpp
  app/qt/radio_group.cpp
  app/qt/size_field.cpp
  app/qt/text_field.cpp
  app/qt/window_font.cpp
  trial/qt/trial_handlers.cpp
  export/qt/button3_click.cpp
)
# fontconfig, which Qt uses too: the start-up reads its configuration.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(sizematch_window PUBLIC sizematch_core sizematch_qt_environment Qt6::Widgets PRIVATE PkgConfig::FONTCONFIG)
