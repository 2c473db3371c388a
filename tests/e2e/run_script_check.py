#!/usr/bin/env python3
"""scripts/run as a user starts it: from a directory of their own, where a
relative save path must then land, not in the clone that holds the script.

    run_script_check.py SOURCE_DIR PROGRAM_TREE

Starts SOURCE_DIR/scripts/run in a fresh directory under a private Xvfb, with
SIZEMATCH_PROGRAM_TREE naming PROGRAM_TREE, a build tree whose program is up
to date (so the script only checks it, not building a tree of its own), saves
the test picture to a bare file name, checks where the file landed, and closes
the window with Alt+C, after which scripts/run must end with status 0.
"""

import os
import signal
import sys
import time

import pictures
import scenarios
from xsession import Failure, XSession, run_case, wait_for


def check(source_dir, tree, session):
    name = f"run-check-{os.getpid()}.bmp"
    in_clone = [os.path.join(source_dir, name), os.path.join(source_dir, "scripts", name)]
    try:
        session.start_program(environment={"PATH": os.environ["PATH"], "SIZEMATCH_PROGRAM_TREE": tree})

        def window():
            if session.program.poll() is not None:
                raise Failure(f"scripts/run ended with {session.program.returncode} before the window showed")
            return session.window_titled(scenarios.CAPTION)

        # scripts/run checks the packages and the build first: more time than the program alone needs.
        wait_for("the experiment window from scripts/run", window, 60.0)
        scenarios.expect_panel(session, scenarios.COMPARISON_PANEL, pictures.comparison_panel(30),
                               "the first comparison picture")
        session.key("Tab", "Tab")  # the size field -> save button -> the path field, its text selected
        session.type_text(name)
        session.key("shift+Tab", "Return")  # back to the save button, pressed
        here = os.path.join(session.workdir, name)

        def saved():
            return next((path for path in [here, *in_clone] if os.path.exists(path)), None)

        landed = wait_for(f"{name}, saved", saved)
        if landed != here:
            raise Failure(f"the picture was saved to {landed}, not to {here}, where scripts/run was started")
        size = os.path.getsize(here)
        if size != 480054:
            raise Failure(f"{here} has {size} bytes, expected 480054")
        session.key("alt+c")
        status = session.wait_for_exit(10.0)
        if status != 0:
            raise Failure(f"scripts/run ended with status {status} after Alt+C")
    finally:
        for path in in_clone:
            if os.path.exists(path):
                os.remove(path)


def main(argv):
    if len(argv) != 3:
        print(f"usage: {argv[0]} SOURCE_DIR PROGRAM_TREE", file=sys.stderr)
        return 2
    source_dir, tree = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    began = time.monotonic()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    session = XSession(os.path.join(source_dir, "scripts", "run"))
    return run_case("scripts/run in the user's directory", session, began, lambda: check(source_dir, tree, session))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
