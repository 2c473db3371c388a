#!/usr/bin/env python3
"""The program on a Wayland desktop whose compositor answers the program's own
query of the outputs and is gone when Qt connects, an X server named in the
session too, as XWayland is on a Wayland desktop: the program shows no window
on the X server and ends. Once the compositor has answered, the program runs
on it or not at all: the compositor scales an XWayland window by the output's
scale, which the program cannot cancel there, and Qt, left to itself, falls
back to X11 when its own connection fails.

    wayland_gone_after_query.py PROGRAM

Starts a private Weston with one output at scale 2 behind a socket that passes
its first connection on to the compositor and is gone after it, and a private
Xvfb beside it. Exit status 0: passed; 1: failed.
"""

import signal
import sys
import time

from wayland_scale import Unmet
from weston_session import WestonSession
from xsession import Failure, XSession, run_case, wait_for

def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} PROGRAM", file=sys.stderr)
        return 2
    began = time.monotonic()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    session = WestonSession(argv[1], [(560, 450, 2)], first_connection_only=True)
    x_server = XSession(argv[1])
    closing = session.close

    def close():
        closing()
        x_server.close()

    session.close = close

    def checks():
        program = session.start_program({"DISPLAY": x_server.display})

        def outcome():
            windows = x_server.windows()
            if windows:
                return windows
            return "ended" if program.poll() is not None else None

        seen = wait_for("the program's end or a window of it on the X server", outcome, timeout=20.0)
        if session.relayed[1] == 0:
            raise Unmet("precondition not met, nothing of the program judged: the compositor did not answer the "
                        "program's query through the first connection")
        if seen != "ended":
            raise Failure(f"the program fell back to X11, where the compositor would scale its window: {seen}")
        last_line = (session.program_output().strip().splitlines() or ["nothing"])[-1]
        print(f"compositor gone after the query: the program ended with {program.returncode}, without a window "
              f"on the X server; its last line on stderr: {last_line}")

    return run_case("a Wayland compositor gone after the output query", session, began, checks)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
