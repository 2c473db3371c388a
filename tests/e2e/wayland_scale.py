#!/usr/bin/env python3
"""The program on a Wayland compositor at an output scale: each panel's raster
one image pixel per screen pixel, in exact colours.

    wayland_scale.py PROGRAM SCALE

Starts a private headless Weston at the given output scale, starts the program
there, finds the first pictures of both panels by colour in the compositor's
output and compares them pixel for pixel with the pictures the program must
show. Exit status 0: passed; 1: failed.
"""

import signal
import sys
import time

from pictures import BLACK, BLUE, PANEL, RED, WHITE, Picture, comparison_panel, test_panel
from weston_session import WestonSession
from xsession import Failure, wait_for

SCREEN = (1120, 900)  # in screen pixels, at every scale


def run_start(picture, y, colour, start, minimum=100):
    """The first run of at least minimum pixels of one colour in row y from column start: (left, length)."""
    x = start
    while x < picture.width:
        if picture.pixel(x, y) != colour:
            x += 1
            continue
        left = x
        while x < picture.width and picture.pixel(x, y) == colour:
            x += 1
        if x - left >= minimum:
            return left, x - left
    return None


def black_run(picture, x, y, dx, dy):
    """How many black pixels follow (x, y) in the direction (dx, dy)."""
    count = 0
    while 0 <= x < picture.width and 0 <= y < picture.height and picture.pixel(x, y) == BLACK:
        count += 1
        x += dx
        y += dy
    return count


class Found:
    """Where the panels stand on the screen and what they measure, in screen pixels."""

    def __init__(self, shot):
        self.shot = shot
        for y in range(shot.height):
            blue = run_start(shot, y, BLUE, 0)
            if blue:
                break
        else:
            raise LookupError("no blue test background on the screen")
        inner_left, inner_width = blue
        self.frame = black_run(shot, inner_left - 1, y, -1, 0)
        inner_height = 0
        while y + inner_height < shot.height and shot.pixel(inner_left, y + inner_height) in (BLUE, RED):
            inner_height += 1
        self.test_at = (inner_left - self.frame, y - self.frame)
        self.test_size = (inner_width + 2 * self.frame, inner_height + 2 * self.frame)
        red = [x for x in range(inner_left, inner_left + inner_width) if shot.pixel(x, y + inner_height // 2) == RED]
        self.red_side = len(red)
        self.test_colours = len({shot.pixel(x, row) for row in range(y, y + inner_height)
                                 for x in range(inner_left, inner_left + inner_width)})
        white = run_start(shot, y, WHITE, inner_left + inner_width)
        self.comparison_at = (white[0] - self.frame, self.test_at[1]) if white else None
        middle = y + inner_height // 2
        outline = [x for x in range(white[0], white[0] + white[1]) if shot.pixel(x, middle) == BLACK] if white else []
        self.outline = outline[-1] - outline[0] + 1 if outline else 0
        self.line = black_run(shot, outline[0], middle, 1, 0) if outline else 0

    def crop(self, at):
        """The panel-sized picture at a panel's top-left corner, or None where it is not on the screen."""
        if at is None or at[0] + PANEL > self.shot.width or at[1] + PANEL > self.shot.height:
            return None
        left, top = at
        planes = [bytearray() for _ in range(3)]
        for y in range(top, top + PANEL):
            start = y * self.shot.width + left
            for plane, source in zip(planes, self.shot.planes):
                plane += source[start:start + PANEL]
        return Picture(PANEL, PANEL, planes)

    def __str__(self):
        test = (f"test panel {self.test_size[0]} x {self.test_size[1]} at {self.test_at} with a {self.frame}-pixel "
                f"frame, red square {self.red_side} pixels, {self.test_colours} colours inside the frame")
        if self.comparison_at is None:
            return test + "; no white comparison surround on the screen right of it"
        return test + f"; comparison outline {self.outline} pixels across, its lines {self.line} pixels"


def check_panels(session):
    """Waits until both panels show exactly the first trial's pictures; returns what was found."""
    last = ["nothing found"]
    expected = {"test": test_panel(), "comparison": comparison_panel(30)}

    def probe():
        if session.program.poll() is not None:
            raise Failure(f"the program ended with {session.program.returncode}")
        try:
            found = Found(session.screenshot())
        except LookupError as missing:
            last[0] = str(missing)
            return None
        differences = []
        for name, at in (("test", found.test_at), ("comparison", found.comparison_at)):
            shown = found.crop(at)
            difference = "not wholly on the screen" if shown is None else shown.difference(expected[name])
            if difference:
                differences.append(f"{name} panel: {difference}")
        last[0] = f"{found}; " + "; ".join(differences) if differences else str(found)
        return found if not differences else None

    try:
        return wait_for("both panels' first pictures", probe, timeout=20.0, interval=0.2)
    except Failure as failure:
        raise Failure(f"{failure}; last seen: {last[0]}") from None


def main(argv):
    if len(argv) != 3 or not argv[2].isdigit() or int(argv[2]) < 1:
        print(f"usage: {argv[0]} PROGRAM SCALE", file=sys.stderr)
        return 2
    scale = int(argv[2])
    began = time.monotonic()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    session = WestonSession(argv[1], scale, (SCREEN[0] // scale, SCREEN[1] // scale))
    try:
        session.start_program()
        found = check_panels(session)
        print(f"output scale {scale}: {found}")
    except Failure as failure:
        print(f"FAILED: output scale {scale}: {failure}")
        if session.program:
            print(f"program output:\n{session.log(session.program_log)}")
        return 1
    finally:
        session.close()
    print(f"passed: output scale {scale} in {time.monotonic() - began:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
