# What every C++ target is compiled with, the program's, its tests' and
# benchmarks' and the fuzz targets' alike: C++20 without extensions, the
# warnings the project keeps, each of them an error, and RelWithDebInfo
# unless a build type is given.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
set(CMAKE_COMPILE_WARNING_AS_ERROR ON CACHE BOOL "Treat the compilers' warnings as errors")
