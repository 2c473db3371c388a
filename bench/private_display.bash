# Sourced by the speed scripts: an X server of their own, and the check that
# nothing they started outlives them.
#
#   start_private_display WORK   starts Xvfb (pid in xvfb_pid), exports DISPLAY
#                                and an empty XDG_RUNTIME_DIR under WORK
#   stop_private_display         fails (status 1) when a process that was
#                                started on the display still runs, and ends
#                                it; then ends Xvfb
#
# A program that asks for a session bus where none runs may have the D-Bus
# library start one of its own (dbus-launch, dbus-daemon) that outlives it;
# such a process carries the display in its environment, which is how it is
# found here.

xvfb_pid=

start_private_display() {  # WORK
  # Xvfb picks a free display number and tells it through a pipe.
  Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp -br 4>"$1/display" 2>"$1/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$1/display" ] && break
    sleep 0.05
  done
  [ -s "$1/display" ] || { echo "Xvfb did not start" >&2; cat "$1/xvfb.log" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$1/display")"
  export XDG_RUNTIME_DIR="$1/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
}

# The processes, other than the caller's own, whose environment names DISPLAY:
# one "PID NAME" line each. The search itself runs without DISPLAY.
processes_on_display() {
  env -u DISPLAY python3 - "$DISPLAY" <<'PY'
import os
import sys

wanted = b"DISPLAY=" + sys.argv[1].encode()
for pid in os.listdir("/proc"):
    if not pid.isdigit():
        continue
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            environment = f.read().split(b"\0")
        with open(f"/proc/{pid}/comm") as f:
            name = f.read().strip()
    except OSError:
        continue
    if wanted in environment:
        print(pid, name)
PY
}

stop_private_display() {
  # Looked for while the display still runs: a bus started for it may end
  # with the display, which would hide it from the check.
  local left=
  [ -n "$xvfb_pid" ] && left=$(processes_on_display)
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
  [ -z "$left" ] && return 0
  echo "left running after the run on $DISPLAY (now ended):" >&2
  echo "$left" >&2
  local pid
  while read -r pid _; do
    kill "$pid" 2>/dev/null || true
  done <<<"$left"
  return 1
}
