#!/usr/bin/env python3
"""scripts/run where no display can be opened: it says so in one line of its
own on its standard error, and nothing of Qt's lines follows (the
build's progress goes to its standard output, as ever).

    run_script_no_display.py SOURCE_DIR PROGRAM_TREE

Two cases: no display named at all (DISPLAY and WAYLAND_DISPLAY unset), and
DISPLAY naming an X display that no server runs. SIZEMATCH_PROGRAM_TREE names
PROGRAM_TREE, a build tree whose program is up to date, so the script only
checks it before starting it.
"""

import os
import subprocess
import sys


def free_display():
    """An X display number that no server on this machine listens on."""
    number = 90
    while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
        number += 1
    return f":{number}"


def main(argv):
    if len(argv) != 3:
        print(f"usage: {argv[0]} SOURCE_DIR PROGRAM_TREE", file=sys.stderr)
        return 2
    script = os.path.join(os.path.abspath(argv[1]), "scripts", "run")
    base = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    base["SIZEMATCH_PROGRAM_TREE"] = os.path.abspath(argv[2])
    display = free_display()
    cases = [
        ("no display named", base,
         "scripts/run: no display: start it from a desktop session, or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland)"),
        (f"DISPLAY={display}, where no server runs", dict(base, DISPLAY=display),
         f"scripts/run: cannot open the display {display}: start it from a desktop session, or set DISPLAY or "
         "WAYLAND_DISPLAY to a running display"),
    ]
    failed = 0
    for name, environment, expected in cases:
        ran = subprocess.run([script], env=environment, capture_output=True, text=True, stdin=subprocess.DEVNULL,
                             timeout=60)
        lines = ran.stderr.splitlines()
        if ran.returncode == 0 or lines != [expected]:
            print(f"FAILED: {name}: status {ran.returncode}, standard error {lines}")
            failed += 1
        else:
            print(f"passed: {name}: status {ran.returncode}, one line")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
