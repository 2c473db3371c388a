#!/usr/bin/env python3
"""The program started on a Wayland socket that accepts its first connection and
never answers on it: the program's own query of the outputs gives up, says so on
stderr, and the program goes on to start as Qt starts it, here on the compositor
that answers the next connection, with both panels exact at output scale 1.

    wayland_stalled_query.py PROGRAM

Exit status 0: passed; 1: failed.
"""

import signal
import sys
import time

from wayland_scale import SCREEN, check_panels
from weston_session import WestonSession
from xsession import Failure, run_case, wait_for

NOTICE = "the Wayland compositor gave no answer within 2 s"


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} PROGRAM", file=sys.stderr)
        return 2
    began = time.monotonic()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    session = WestonSession(argv[1], [(*SCREEN, 1)], stall_first_connection=True)

    def checks():
        session.start_program()

        def noticed():
            if session.program.poll() is not None:
                raise Failure(f"the program ended with {session.program.returncode}")
            return True if NOTICE in session.program_output() else None

        wait_for("the program's notice that the compositor did not answer", noticed, timeout=20.0)
        found = check_panels(session, 400, 424)
        print(f"stalled first connection: notice on stderr, then {found}")

    return run_case("a Wayland socket that never answers the output query", session, began, checks)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
