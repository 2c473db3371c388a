# The Qt layer: the window and its widgets, in a library that the program
# and the widget tests both link.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
set(CMAKE_AUTOMOC ON)

add_library(sizematch_window STATIC
  app/event_boundary.cpp
  app/form1.cpp
  app/glyphs.cpp
  app/image_panel.cpp
  app/radio_group.cpp
  app/read_integer_field.cpp
  app/size_field.cpp
  app/text_field.cpp
  app/window_font.cpp
  trial/trial_handlers.cpp
  export/button3_click.cpp
)
target_link_libraries(sizematch_window PUBLIC sizematch_core Qt6::Widgets)

add_executable(sizematch app/main.cpp)
target_link_libraries(sizematch PRIVATE sizematch_window)
set_target_properties(sizematch PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
include(install.cmake)
