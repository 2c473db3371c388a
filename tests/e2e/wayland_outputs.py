#!/usr/bin/env python3
"""The program's start-up query of a Wayland compositor's outputs, by which it
cancels each output's scale before Qt starts: each output's name and scale as
the compositor gives them, in the compositor's order (the order in which Qt
adds their screens, the first being Qt's primary screen).

    wayland_outputs.py PROBE

Starts a private Weston with three outputs at scales 2, 1 and 3 side by side and
runs the probe, which links the program's query and prints what it learns.
Exit status 0: passed; 1: failed.
"""

import signal
import subprocess
import sys
import time

from weston_session import WestonSession
from xsession import Failure, run_case

# In the compositor's units: each output has scale times as many screen pixels each way.
OUTPUTS = [(320, 240, 2), (320, 240, 1), (320, 240, 3)]


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} PROBE", file=sys.stderr)
        return 2
    began = time.monotonic()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    session = WestonSession(argv[1], OUTPUTS)
    # WestonSession names the outputs X1, X2, ... in the order it configures them.
    expected = [f"X{number} {scale}" for number, (_, _, scale) in enumerate(OUTPUTS, 1)]

    def checks():
        result = subprocess.run([session.program_path], env=session.env, capture_output=True, text=True,
                                timeout=10)
        seen = result.stdout.split("\n")[:-1]
        if result.returncode != 0 or seen != expected:
            raise Failure(f"the query found {seen} (status {result.returncode}, stderr {result.stderr!r}), "
                          f"expected {expected}")
        print(f"outputs at scales 2, 1 and 3: the query found {', '.join(seen)}")

    return run_case("the start-up query of the outputs", session, began, checks)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
