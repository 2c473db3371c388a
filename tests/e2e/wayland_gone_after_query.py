#!/usr/bin/env python3
"""The program on a Wayland desktop whose compositor answers the program's own
query of the outputs and is gone when Qt connects, an X server (as XWayland
is) named in the session too: the program never shows its panels scaled by
the factors that cancel the Wayland output's scale. It may end, or show its
window on the X server with both panels exact; it must not fall back to X11
with a Wayland output's factors, where they would shrink the panels.

    wayland_gone_after_query.py PROGRAM

Starts a private Weston with one output at scale 2 behind a socket that passes
its first connection on to the compositor and is gone after it, and a private
Xvfb beside it. Exit status 0: passed; 1: failed.
"""

import signal
import sys
import time

from wayland_scale import Unmet, check_panels
from weston_session import WestonSession
from xsession import Failure, XSession, run_case, wait_for


class OnXServer:
    """The program as check_panels sees it, its screen the X server's."""

    def __init__(self, program, x_server):
        self.program = program
        self.x_server = x_server

    def screenshot(self):
        return self.x_server.grab(0, 0, *self.x_server.screen)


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
            if program.poll() is not None:
                return "ended"
            return "window" if x_server.windows() else None

        seen = wait_for("the program's end or a window of it on the X server", outcome, timeout=20.0)
        if session.relayed[1] == 0:
            raise Unmet("precondition not met, nothing of the program judged: the compositor did not answer the "
                        "program's query through the first connection")
        if seen == "ended":
            last_line = (session.program_output().strip().splitlines() or ["nothing"])[-1]
            print(f"compositor gone after the query: the program ended with {program.returncode}, "
                  f"without a window; its last line on stderr: {last_line}")
            return
        try:
            found = check_panels(OnXServer(program, x_server), 400, 424)
        except Failure as failure:
            raise Failure(f"the program showed its window on the X server, not as drawn there: {failure}") from None
        print(f"compositor gone after the query: the window on the X server, {found}")

    return run_case("a Wayland compositor gone after the output query", session, began, checks)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
