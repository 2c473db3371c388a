# The Qt layer: the window and its widgets, in a library that the program
# and the widget tests both link.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
set(CMAKE_AUTOMOC ON)
