# Sourced by the scripts that build into build/. A new build/ is configured
# with Ninja, whose check of an up-to-date tree costs a few milliseconds, and
# with the given options; an existing one is used with the options it has.
configure_new_build_dir() {
  [ -f build/CMakeCache.txt ] && return 0
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}
