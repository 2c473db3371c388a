#!/usr/bin/env python3
"""The application id the program gives a Wayland compositor, by which the
desktop finds its menu entry and names its taskbar entry: the application
title, for the executable as installed and for a copy of another name.

    wayland_app_id.py PROGRAM

Starts a private Weston, then the program and a copy of it named SIZE.TEST
(whose title is Size), each with libwayland's protocol log, and reads the
application id each sets on its window. Exit status 0: passed; 1: failed.
"""

import os
import re
import shutil
import signal
import sys
import time

from weston_session import WestonSession
from xsession import Failure, run_case, stop_processes, wait_for


def application_id(session):
    """The id that the program's window sets, read from the protocol log."""

    def set_app_id():
        if session.program.poll() is not None:
            raise Failure(f"the program ended with {session.program.returncode}")
        # libwayland 1.21 (Debian 12) logs the object as xdg_toplevel@15, 1.23 (Debian 13) as xdg_toplevel#15.
        found = re.search(r'xdg_toplevel[@#]\d+\.set_app_id\("(.*?)"\)', session.program_output())
        return found.group(1) if found else None

    return wait_for("the window's application id", set_app_id, timeout=10.0)


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} PROGRAM", file=sys.stderr)
        return 2
    began = time.monotonic()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    session = WestonSession(argv[1], [(800, 600, 1)])

    def checks():
        renamed = os.path.join(session.workdir, "SIZE.TEST")
        shutil.copy2(session.program_path, renamed)
        for path, expected in ((session.program_path, "sizematch"), (renamed, "Size")):
            session.program_path = path
            session.start_program({"WAYLAND_DEBUG": "client"})
            found = application_id(session)
            print(f"{os.path.basename(path)}: application id {found!r}")
            if found != expected:
                raise Failure(f"{os.path.basename(path)} sets the application id {found!r}, expected {expected!r}")
            stop_processes(session.program)

    return run_case("application id", session, began, checks)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
