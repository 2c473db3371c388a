#!/usr/bin/env python3
"""The program on KDE's compositor (KWin) while outputs change: both panels one
image pixel per screen pixel, in exact colours, and the window at the size the
program gave it in screen pixels, after each step.

    kwin_outputs.py PROGRAM move
    kwin_outputs.py PROGRAM scale_change
    kwin_outputs.py PROGRAM fractional
    kwin_outputs.py PROGRAM resized
    kwin_outputs.py --list QT_VERSION     (the cases for CMake: cases.py)

move: two 1920 x 1080 outputs at scales 2 and 1; the window is sent to the
first, back to the second and to the first again, as a user sends it with the
window menu. scale_change: one output, whose scale changes while the
program runs: 1, 2, 1. fractional: one output at 125 %, 150 % and 175 %, the
program started anew at each, which KWin's fractional-scale protocol lets Qt 6.5
and later draw at. resized: the window sent to the first of two outputs at
scales 2 and 1, then resized by the compositor a second later, as compositors
resize a window for a moment after it reached another output, gets its size
back; resized again once the window has long settled, as a user resizes it,
it keeps the new size. Exit status 0: passed; 1: failed.
"""

import signal
import sys
import time

from cases import listed_for, print_cases
from kwin_session import KWinSession, NoReport
from wayland_scale import check_panels
from xsession import Failure, run_case, wait_for

SIZE = (1920, 1080)
CLIENT = (1008, 699)
# Without KDE's decoration (Breeze), which this KWin lacks, Qt draws a title bar inside the window's
# surface, and KWin's client area then includes it; on a KDE desktop the title bar is KWin's.
PLAIN_WINDOW = {"QT_WAYLAND_DISABLE_WINDOWDECORATION": "1"}
OTHER_SIZE = (700, 450)  # in KWin's units, a size the program does not give its window
SETTLED = 8  # seconds after the compositor's sizes of a change, well past the program's following of them


def on_compositor(length, scale):
    """A length in screen pixels as the compositor gives it back: whole units of its own, scale pixels each."""
    return -(-length // scale) * scale


def check_step(session, step, scale, output_left, whole_units=True):
    """Both panels exact on the output that starts at output_left; the window at its size, which the
    compositor can give in whole units of its own only (at a fractional scale a unit is not a whole
    number of pixels, and the size is not checked)."""
    def place(found):
        if not output_left <= found.test_at[0] < output_left + SIZE[0]:
            return f"the panels are not on the output from x = {output_left}"
        return None

    try:
        found = check_panels(session, 400, 424, place)
    except Failure as failure:
        raise Failure(f"{step}: {failure}") from None
    if not whole_units:
        print(f"{step}: {found}")
        return
    expected = tuple(on_compositor(length, scale) for length in CLIENT)

    shown = []

    def window_size():
        frame = session.window_frame()
        shown[:] = [frame[2] * scale, frame[3] * scale]
        return shown if tuple(shown) == expected else None

    try:
        wait_for("the window's size", window_size, timeout=10.0, interval=0.5)
    except NoReport:
        raise
    except Failure:
        raise Failure(f"{step}: the window is {shown[0]} x {shown[1]} screen pixels, expected "
                      f"{expected[0]} x {expected[1]}") from None
    print(f"{step}: {found}; window {expected[0]} x {expected[1]}")


def move(session):
    scales = (2, 1)
    session.set_scales(scales)
    session.start_program(PLAIN_WINDOW)
    # The window opens on the output with the pointer, the second.
    check_step(session, "opened at scale 1", 1, SIZE[0])
    for output, step in ((0, "sent to the output at scale 2"), (1, "back at scale 1"), (0, "again at scale 2")):
        session.send_window_to(output)
        check_step(session, step, scales[output], output * SIZE[0])


def scale_change(session):
    session.set_scales((1,))
    session.start_program(PLAIN_WINDOW)
    check_step(session, "opened at scale 1", 1, 0)
    for scale in (2, 1):
        session.set_scales((scale,))
        check_step(session, f"scale changed to {scale}", scale, 0)


def fractional(session):
    for scale in (1.25, 1.5, 1.75):
        session.set_scales((scale,))
        session.start_program(PLAIN_WINDOW)
        check_step(session, f"started at {scale:g}", scale, 0, whole_units=False)
        session.stop_program()


def resized(session):
    scales = (2, 1)
    session.set_scales(scales)
    session.start_program(PLAIN_WINDOW)
    check_step(session, "opened at scale 1", 1, SIZE[0])
    session.send_window_to(0)
    time.sleep(1.0)  # the compositor's own sizes come for a moment after the window reached the output
    session.resize_window(*OTHER_SIZE)
    check_step(session, f"resized to {OTHER_SIZE[0]} x {OTHER_SIZE[1]} a second after it was sent to the output "
                        "at scale 2", 2, 0)
    time.sleep(SETTLED)
    session.resize_window(*OTHER_SIZE)

    def kept():
        frame = session.window_frame()
        return frame if frame[2:] == OTHER_SIZE else None

    try:
        wait_for("the window at the size it was given", kept, timeout=10.0, interval=0.5)
        time.sleep(1.5)  # the program gives a window back its size within milliseconds where it does
    except NoReport:
        raise
    except Failure:
        pass
    frame = session.window_frame()
    if frame[2:] != OTHER_SIZE:
        raise Failure(f"resized to {OTHER_SIZE[0]} x {OTHER_SIZE[1]} {SETTLED} s later, the window is "
                      f"{frame[2]} x {frame[3]} in KWin's units: the program did not leave it at the size given")
    print(f"resized again {SETTLED} s later: the window kept {OTHER_SIZE[0]} x {OTHER_SIZE[1]} in KWin's units")


CASES = {"move": (2, move), "scale_change": (1, scale_change), "fractional": (1, fractional),
         "resized": (2, resized)}
# Qt 6.4 keeps drawing a shown window at its output's former scale, which the
# program cannot change, and draws at whole scales only (README, "The screen"):
# the scale change and the fractional scales need Qt 6.5 or later.
NEEDS_QT = {"scale_change": (6, 5), "fractional": (6, 5)}


def main(argv):
    qt = listed_for(argv)
    if qt is not None:
        return print_cases({f"kwin_{name}": [name] for name in CASES if qt >= NEEDS_QT.get(name, (0, 0))})
    if len(argv) != 3 or argv[2] not in CASES:
        print(f"usage: {argv[0]} PROGRAM {'|'.join(CASES)}", file=sys.stderr)
        return 2
    outputs, steps = CASES[argv[2]]
    began = time.monotonic()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    session = KWinSession(argv[1], outputs, SIZE)
    return run_case(f"KWin, {argv[2].replace('_', ' ')}", session, began, lambda: steps(session))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
