# Sourced by the scripts that root may run in a clone that another user owns
# (sudo scripts/test, say). Root's git refuses such a clone ("dubious
# ownership"), and what root builds there would belong to root, so that the
# owner's own next build could not write it.

clone_owner() {  # prints UID:GID of the clone, the current directory
  stat -c %u:%g .
}

# Whether this is root in a clone that another user owns.
root_in_others_clone() {
  [ "$(id -u)" -eq 0 ] && [ "$(stat -c %u .)" -ne 0 ]
}

# Runs a command with the clone owner's rights where root works in another
# user's clone (git then reads the clone as its owner would, and no hook or
# setting of the clone runs as root); otherwise runs it as it is.
as_clone_owner() {  # COMMAND...
  if root_in_others_clone; then
    local owner
    owner=$(clone_owner)
    HOME=/ setpriv --reuid="${owner%%:*}" --regid="${owner##*:}" --clear-groups -- "$@"
  else
    "$@"
  fi
}

# Where root works in another user's clone, hands what root wrote in it (build/,
# Python's caches) to the clone's owner when the script ends, however it ends.
hand_back_to_clone_owner_on_exit() {
  root_in_others_clone || return 0
  trap "find . -xdev -user 0 -exec chown -h '$(clone_owner)' {} +" EXIT
}
