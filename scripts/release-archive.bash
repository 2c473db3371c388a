# Sourced by scripts/test-on-release: what a release's Release file says of its
# archive, and whose side a failure to make the release's root or to install
# its packages is on. A release in development (testing, unstable) changes
# every day, and some days it cannot be installed: packages in the middle of
# a transition, removed for a while, or a mirror half synchronised. That is
# the archive's state that day, not a fault of the program: it is reported,
# and is no failure. A stable release's archive installs on any day, so there
# a failure is one. What the program's build and tests find is a failure on
# every release.

# The value of a field of a Release or InRelease file ("Suite", "Valid-Until");
# empty where the file has none.
release_field() {  # FILE FIELD
  sed -n "s/^$2: *//p" "$1" | head -n1
}

# Whether the release is one in development: testing, unstable or experimental.
release_in_development() {  # FILE
  case $(release_field "$1" Suite) in
    testing | unstable | experimental) return 0 ;;
    *) return 1 ;;
  esac
}

# A release in development says until when its Release file may be trusted; a
# copy of the archive that stopped following it keeps that date after it has
# passed, and apt then refuses the whole archive. Prints the date and succeeds
# where it has passed by NOW (seconds since the epoch).
release_expired() {  # FILE NOW
  local until seconds
  until=$(release_field "$1" Valid-Until)
  [ -n "$until" ] || return 1
  seconds=$(date -d "$until" +%s 2>/dev/null) || return 1
  [ "$seconds" -le "$2" ] || return 1
  echo "$until"
}

# Whether a failed step is the archive's state that day: STEP is "root" (the
# release's minimal root made by debootstrap) or "packages" (the scripts'
# package lists installed in it by scripts/ensure-packages, which ends with
# apt-get's status, 100, where apt-get fails, and with another where the
# scripts do); DEVELOPMENT is 1 for a release in development.
archive_state_failed() {  # STEP STATUS DEVELOPMENT
  [ "$2" -ne 0 ] && [ "$3" -eq 1 ] || return 1
  case $1 in
    root) return 0 ;;
    packages) [ "$2" -eq 100 ] ;;
    *) return 1 ;;
  esac
}
