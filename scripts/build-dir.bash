# Sourced by the scripts that build into build/, which CMakePresets.json
# names by what it is built for. A new build/ is configured with Ninja, whose
# check of an up-to-date tree costs a few milliseconds; an existing one keeps
# its generator.
configure_build_dir() {  # PRESET
  CMAKE_GENERATOR=Ninja cmake --preset "$1"
}

# Configures build/ with the preset only when it is new: an existing one is
# used with the options it has.
configure_new_build_dir() {  # PRESET
  [ -f build/CMakeCache.txt ] && return 0
  configure_build_dir "$1" >/dev/null
}
