#!/usr/bin/env python3
"""The program on a Wayland compositor at an output scale: each panel's raster
one image pixel per screen pixel, in exact colours, and the layout in screen
pixels as the desktop's text size makes it.

    wayland_scale.py PROGRAM SCALE[,SCALE...] [TEXT_DPI]

Starts a private Weston with one output at each scale given (headless for one,
several side by side where the window then opens on the last), starts the
program there, finds the first pictures of both panels by colour in the compositor's
output and compares them pixel for pixel with the pictures the program must
show; the comparison panel must stand where the layout puts it, 424 screen
pixels right of the test panel, or that distance scaled by the text height,
and a panel scaled with the layout has a raster of its scaled size.
TEXT_DPI gives the desktop a text size through QT_FONT_DPI, which Qt's Wayland
plugin takes as the screen's logical resolution. Exit status 0: passed; 1: failed.
"""

import signal
import sys
import time

from pictures import BLACK, BLUE, PANEL, RED, WHITE, Picture, comparison_panel, test_panel
from weston_session import WestonSession
from xsession import Failure, run_case, wait_for

SCREEN = (1120, 900)  # in screen pixels, at every scale
SCALED_SCREEN = (1400, 1000)  # room for the window scaled by a larger text
# Side by side: narrow outputs, then a wide last one, where the window opens at a random place
# fitting its size on the first screen, and keeps its size in screen pixels as it moves there.
OTHER_SCREEN, LAST_SCREEN = (640, 900), (1700, 900)
TEST_LEFT, COMPARISON_LEFT = 88, 512  # the panels' designed left edges


def window_font_pixels(dpi):
    """The window font's height at a logical resolution: 19 scaled and rounded, halves up."""
    return (19 * dpi + 48) // 96


def scaled(length, text_height):
    """A designed edge scaled by text height / 19, rounded to the nearest pixel, halves up."""
    return (length * text_height + 9) // 19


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
        inside = (inner_left, y, inner_width, inner_height)
        # Red is the only colour inside the frame with full red; black and blue have none.
        red_rows = [row.count(255) for row in self.rows(0, *inside) if 255 in row]
        self.red = (max(red_rows), len(red_rows)) if red_rows else (0, 0)
        planes = [self.rows(channel, *inside) for channel in range(3)]
        self.test_colours = len({pixel for red, green, blue in zip(*planes) for pixel in zip(red, green, blue)})
        white = run_start(shot, y, WHITE, inner_left + inner_width)
        self.comparison_at = (white[0] - self.frame, self.test_at[1]) if white else None
        self.outline = (0, 0)
        if white:
            # Black is the only colour inside the frame without red: each row's count of it.
            black = [row.count(0) for row in self.rows(0, white[0], y, white[1], inner_height) if 0 in row]
            if black:
                self.outline = (max(black), black[len(black) // 2] // 2)

    def rows(self, channel, left, top, width, height):
        """One channel's rows of a rectangle."""
        plane = self.shot.planes[channel]
        return [bytes(plane[y * self.shot.width + left:y * self.shot.width + left + width])
                for y in range(top, top + height)]

    def crop(self, at, side):
        """The square picture at a panel's top-left corner, or None where it is not wholly on the screen."""
        if at is None or at[0] + side > self.shot.width or at[1] + side > self.shot.height:
            return None
        left, top = at
        planes = [bytearray() for _ in range(3)]
        for y in range(top, top + side):
            start = y * self.shot.width + left
            for plane, source in zip(planes, self.shot.planes):
                plane += source[start:start + side]
        return Picture(side, side, planes)

    def __str__(self):
        test = (f"test panel {self.test_size[0]} x {self.test_size[1]} at {self.test_at} with a {self.frame}-pixel "
                f"frame, red square {self.red[0]} x {self.red[1]}, {self.test_colours} colours inside the frame")
        if self.comparison_at is None:
            return test + "; no white comparison surround on the screen right of it"
        return test + f"; comparison outline {self.outline[0]} pixels across, its lines {self.outline[1]} pixels"


class Unmet(Failure):
    """A case's own set-up did not hold."""


def check_panels(session, side, distance, place=None, precondition=None, timeout=30.0):
    """Waits until both panels, of the given side, show exactly the first trial's
    pictures, the given distance apart (and, with place, where place(found) gives
    no complaint), for timeout seconds; returns what was found. A precondition(found) that answers
    with a complaint once the test panel shows ends the wait at once: the case
    did not set up what it means to judge."""
    last = ["nothing found"]
    expected = {"test": test_panel(panel=side), "comparison": comparison_panel(30, panel=side)}

    def probe():
        if session.program.poll() is not None:
            raise Failure(f"the program ended with {session.program.returncode}")
        try:
            found = Found(session.screenshot())
        except LookupError as missing:
            last[0] = str(missing)
            return None
        unmet = precondition(found) if precondition else None
        if unmet:
            raise Unmet(f"precondition not met, nothing of the program judged: {unmet}; seen: {found}")
        differences = []
        for name, at in (("test", found.test_at), ("comparison", found.comparison_at)):
            shown = found.crop(at, side)
            difference = "not wholly on the screen" if shown is None else shown.difference(expected[name])
            if difference:
                differences.append(f"{name} panel: {difference}")
        if found.comparison_at and found.comparison_at[0] - found.test_at[0] != distance:
            differences.append(f"the comparison panel stands {found.comparison_at[0] - found.test_at[0]} pixels "
                               f"right of the test panel, expected {distance}")
        complaint = place(found) if place else None
        if complaint:
            differences.append(complaint)
        last[0] = f"{found}; " + "; ".join(differences) if differences else str(found)
        return found if not differences else None

    try:
        return wait_for("both panels' first pictures", probe, timeout=timeout, interval=0.2)
    except Unmet:
        raise
    except Failure as failure:
        raise Failure(f"{failure}; last seen: {last[0]}") from None


def main(argv):
    try:
        scales = [int(scale) for scale in argv[2].split(",")]
        dpi = int(argv[3]) if len(argv) == 4 else None
        if len(argv) not in (3, 4) or min(scales) < 1 or (dpi is not None and dpi < 1):
            raise ValueError
    except (IndexError, ValueError):
        print(f"usage: {argv[0]} PROGRAM SCALE[,SCALE...] [TEXT_DPI]", file=sys.stderr)
        return 2
    case = f"output scale{'s' if len(scales) > 1 else ''} {argv[2]}" + (f", text at {dpi} dpi" if dpi else "")
    text_height = window_font_pixels(dpi) if dpi else 19
    # Each edge is scaled on its own; sizes and distances are differences of scaled edges.
    side = scaled(TEST_LEFT + PANEL, text_height) - scaled(TEST_LEFT, text_height)
    distance = scaled(COMPARISON_LEFT, text_height) - scaled(TEST_LEFT, text_height)
    if len(scales) == 1:
        screens = [SCALED_SCREEN if dpi else SCREEN]
    else:
        screens = [OTHER_SCREEN] * (len(scales) - 1) + [LAST_SCREEN]
    # The screenshot shows the outputs side by side: the last one starts right of all the others.
    last_output_left = sum(width for width, _ in screens[:-1])
    began = time.monotonic()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    session = WestonSession(argv[1], [(width // scale, height // scale, scale)
                                      for (width, height), scale in zip(screens, scales)])

    def on_last_output(found):
        if found.test_at[0] < last_output_left:
            return (f"the compositor opened the window on another output than the last (the test panel's left "
                    f"edge at {found.test_at[0]}, the last output from {last_output_left}): the pointer, "
                    f"which decides the output, was not on the last output")
        return None

    def checks():
        session.start_program({"QT_FONT_DPI": str(dpi)} if dpi else {})
        found = check_panels(session, side, distance, precondition=on_last_output if len(scales) > 1 else None)
        print(f"{case}: {found}; comparison panel {distance} pixels right of the test panel")

    return run_case(case, session, began, checks)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
