# Sourced by the scripts that build into a tree of CMakePresets.json, where
# each configure preset has a tree of its own, build/PRESET. A new tree is
# configured with Ninja, whose check of an up-to-date tree costs a few
# milliseconds; an existing one is used with the generator and the options it
# has (its build re-runs CMake by itself when a CMakeLists.txt has changed).
configure_new_build_dir() {  # PRESET
  [ -f "build/$1/CMakeCache.txt" ] && return 0
  CMAKE_GENERATOR=Ninja cmake --preset "$1" >/dev/null
}
