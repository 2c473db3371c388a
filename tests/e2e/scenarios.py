#!/usr/bin/env python3
"""End-to-end scenarios: the built program in its own X server, driven by real
X input and checked on the screen's pixels.

    scenarios.py PROGRAM SCENARIO

Exit status 0: passed; 1: failed.
"""

import os
import signal
import sys
import threading
import time

import pictures
from pictures import comparison_panel, outline_span, test_panel, test_panel_without_square
from xsession import Failure, XSession, wait_for

CAPTION = "特殊実験　色の対比と大きさ（調整法）"
TITLE = "sizematch"  # the application title: the executable's name
CLIENT = (4, 12, 1008, 699)
TEST_PANEL = (88, 56)
COMPARISON_PANEL = (512, 56)
SIZE_FIELD = (524, 600, 73, 37)


def screen_point(client_x, client_y):
    return CLIENT[0] + client_x, CLIENT[1] + client_y


def grab_panel(session, panel):
    x, y = screen_point(*panel)
    return session.grab(x, y, pictures.PANEL, pictures.PANEL)


def expect_panel(session, panel, expected, what, timeout=5.0):
    """Waits until the panel shows exactly the expected picture."""
    last = ["nothing grabbed"]

    def probe():
        difference = grab_panel(session, panel).difference(expected)
        last[0] = difference
        return True if difference is None else None

    try:
        wait_for(what, probe, timeout)
    except Failure as failure:
        raise Failure(f"{failure}; last picture: {last[0]}") from None


def settled_size(session, timeout=5.0):
    """The side of the comparison square once two grabs in a row show the same exact picture."""
    previous = [None]

    def probe():
        picture = grab_panel(session, COMPARISON_PANEL)
        span = outline_span(picture)
        if span is None:
            previous[0] = None
            return None
        side = span[1] - span[0] + 1
        exact = picture.difference(comparison_panel(side)) is None
        settled = exact and previous[0] == side
        previous[0] = side if exact else None
        return side if settled else None

    return wait_for("a settled comparison picture", probe, timeout, interval=0.1)


def start(session):
    """Starts the program and waits for its window and the first trial's pictures."""
    session.start_program()

    def main_window():
        if session.program.poll() is not None:
            raise Failure(f"the program ended with {session.program.returncode} at start-up")
        return session.window_titled(CAPTION)

    window = wait_for("the experiment window", main_window, timeout=10.0)
    expect_panel(session, TEST_PANEL, test_panel(), "the first test picture")
    expect_panel(session, COMPARISON_PANEL, comparison_panel(30), "the first comparison picture")
    return window


def check(condition, message):
    if not condition:
        raise Failure(message)


# Scenarios


def startup(session):
    window = start(session)
    check((window.x, window.y, window.width, window.height) == CLIENT,
          f"client area {window.width}x{window.height} at ({window.x}, {window.y}), expected 1008x699 at (4, 12)")
    check(window.wm_class == ("sizematch", "sizematch"), f"window class {window.wm_class}")
    comparison = grab_panel(session, COMPARISON_PANEL)
    check(outline_span(comparison) == (185, 214), f"outline at {outline_span(comparison)}, expected (185, 214)")


def up_keys(session):
    start(session)
    session.key(*["Up"] * 5)
    expect_panel(session, COMPARISON_PANEL, comparison_panel(35), "the comparison square of side 35")
    span = outline_span(grab_panel(session, COMPARISON_PANEL))
    check(span == (182, 216), f"outline at {span}, expected (182, 216)")
    expect_panel(session, TEST_PANEL, test_panel(), "the test picture unchanged", timeout=0)


def up_button_hold(session):
    start(session)
    left, top, width, _ = SIZE_FIELD
    # The up button: 15 pixels wide inside the 2-pixel border, the upper half of the inner height.
    x, y = screen_point(left + width - 2 - 8, top + 2 + 8)
    session.hold(x, y, 1.0)
    side = settled_size(session)
    # Steps at about 400, 500, ... 1000 ms and one on release: 8 from 30.
    print(f"side after a one-second hold: {side} ({side - 30} steps)")
    check(abs(side - 38) <= 1, f"side {side} after a one-second hold, expected 38 +-1")


def error_box(session):
    start(session)
    session.key("shift+Tab")  # the size field -> Edit1, its text selected
    session.type_text("abc")
    session.key("shift+Tab", "Return")  # Edit1 -> Next trial, pressed
    box = wait_for("the error box", lambda: session.window_titled(TITLE))
    print(f"error box: {box}")
    check(box.wm_class == ("sizematch", "sizematch"), f"error box class {box.wm_class}")
    # The trial drew the background, then failed on the side: no square, nothing undone.
    expect_panel(session, TEST_PANEL, test_panel_without_square(), "the test background without a square")
    session.key("Return")
    wait_for("the error box to close", lambda: True if session.window_titled(TITLE) is None else None)
    check(session.program.poll() is None, "the program ended with the error box")
    # The focus is back on Next trial; two Tabs reach the size field, whose Up still redraws.
    session.key("Tab", "Tab", "Up")
    expect_panel(session, COMPARISON_PANEL, comparison_panel(31), "the comparison square of side 31")


def save(session):
    start(session)
    target = os.path.join(session.workdir, "saved stimulus.bmp")
    session.key("Up", "Up")  # side 32, so that the next trial shows
    expect_panel(session, COMPARISON_PANEL, comparison_panel(32), "the comparison square of side 32")
    session.key("Tab", "Tab")  # the size field -> save button -> Edit3, its text selected
    session.type_text(target)
    session.key("shift+Tab", "Return")  # back to the save button, pressed

    def saved():
        return True if os.path.exists(target) else None

    wait_for("the saved file", saved, timeout=3.0)
    with open(target, "rb") as saved_file:
        content = saved_file.read()
    expected = pictures.bmp_bytes(test_panel())
    check(len(content) == 480054, f"the saved file has {len(content)} bytes, expected 480054")
    check(content[:54] == expected[:54], f"BMP header {content[:54].hex()}, expected {expected[:54].hex()}")
    if content != expected:
        first = next(i for i in range(len(content)) if content[i] != expected[i])
        raise Failure(f"the saved pixels differ from the test picture, first at file offset {first}")
    # The focus is on Next trial: Enter starts a trial, which resets the size to 30.
    session.key("Return")
    expect_panel(session, COMPARISON_PANEL, comparison_panel(30), "the next trial's comparison picture")


def save_to_closed_pipe(session):
    """A pipe whose reader goes away mid-save: the error box, and the program lives on (no SIGPIPE)."""
    start(session)
    pipe = os.path.join(session.workdir, "pipe")
    os.mkfifo(pipe)

    def read_a_little():
        reader = os.open(pipe, os.O_RDONLY)  # waits for the program to open the pipe
        os.read(reader, 1)
        os.close(reader)

    threading.Thread(target=read_a_little, daemon=True).start()
    session.key("Tab", "Tab")  # the size field -> save button -> Edit3, its text selected
    session.type_text(pipe)
    session.key("shift+Tab", "Return")  # back to the save button, pressed

    def box_while_running():
        if session.program.poll() is not None:
            raise Failure(f"the program ended with {session.program.returncode} during the save")
        return session.window_titled(TITLE)

    wait_for("the error box", box_while_running, timeout=8.0)
    session.key("Return")
    wait_for("the error box to close", lambda: True if session.window_titled(TITLE) is None else None)
    check(session.program.poll() is None, f"the program ended with {session.program.returncode}")


def alt_c(session):
    start(session)
    session.key("alt+c")
    code = session.wait_for_exit()
    check(code == 0, f"exit code {code}, expected 0")


SCENARIOS = {f.__name__: f for f in (startup, up_keys, up_button_hold, error_box, save, save_to_closed_pipe,
                                     alt_c)}


def main(argv):
    if len(argv) != 3 or argv[2] not in SCENARIOS:
        print(f"usage: {argv[0]} PROGRAM {{{','.join(SCENARIOS)}}}", file=sys.stderr)
        return 2
    began = time.monotonic()
    # A stop from CTest's timeout still runs the clean-up below.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    session = XSession(argv[1])
    try:
        SCENARIOS[argv[2]](session)
    except Failure as failure:
        print(f"FAILED: {argv[2]}: {failure}")
        print(f"program output:\n{session.program_output() if session.program else ''}")
        return 1
    finally:
        session.close()
    print(f"passed: {argv[2]} in {time.monotonic() - began:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
