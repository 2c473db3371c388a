#!/usr/bin/env python3
"""Compares two builds of the program on the whole screen, pixel for pixel:
the window as it first shows, the error box over it, a text field's menu,
text typed from beyond the window's face, and the window scaled at 120 dpi.
For a change that must keep every pixel (start-up work, say): the reference
is a build from before the change.

    same_pictures.py PROGRAM REFERENCE_PROGRAM [DIR]

DIR, when given, receives every picture taken, as PNG files.

Each scene runs in a fresh X server for each program. A scene is taken as
every distinct picture the screen shows over a second and a half (a caret
blinks), and the two programs must show the same set.

Exit status 0: every scene the same; 1: a scene differs or failed.
"""

import os
import subprocess
import sys
import time

import pictures
import scenarios
from scenarios import TITLE, screen_point
from xsession import SCREEN, Failure, XSession, wait_for

HIGH_DPI_SCREEN = (1920, 1200)
# Latin, Cyrillic and Arabic: the last from a face other than the window's.
BEYOND_THE_FACE = "é Жш سلام"


def whole_screen(session):
    return session.grab(0, 0, session.screen[0], session.screen[1])


def key(picture):
    return tuple(bytes(plane) for plane in picture.planes)


def distinct_pictures(session, seconds=1.5, interval=0.05):
    """Every distinct picture of the whole screen over the span, in the order first seen."""
    seen = {}
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        shown = whole_screen(session)
        seen.setdefault(key(shown), shown)
        time.sleep(interval)
    return list(seen.values())


def first_show(session):
    scenarios.start(session)


def error_box(session):
    scenarios.start(session)
    session.key("shift+Tab")  # the size field -> Edit1, its text selected
    session.type_text("abc")
    session.key("shift+Tab", "Return")  # Edit1 -> Next trial, pressed
    wait_for("the error box", lambda: session.window_titled(TITLE))


def field_menu(session):
    scenarios.start(session)
    before = {window.id for window in session.windows()}
    session.xdotool("mousemove", "--sync", *screen_point(700, 657), "click", 3)  # into Edit3
    wait_for("the field's menu", lambda: next((w for w in session.windows() if w.id not in before), None))


def typed_text(session):
    scenarios.start(session)
    session.key("Tab", "Tab")  # the size field -> the save button -> Edit3, its text selected
    # The session's tools run in the C locale, in which xdotool reads no UTF-8.
    subprocess.run(["xdotool", "type", "--delay", "30", BEYOND_THE_FACE],
                   env=dict(session.tool_env, LC_ALL="C.UTF-8"), check=True, capture_output=True)


def high_dpi(session):
    session.load_resources("Xft.dpi: 120\n")
    session.start_program()
    scenarios.wait_for_window(session)


# Each scene with the screen it needs.
SCENES = {
    "first_show": (first_show, SCREEN),
    "error_box": (error_box, SCREEN),
    "field_menu": (field_menu, SCREEN),
    "typed_text": (typed_text, SCREEN),
    "high_dpi": (high_dpi, HIGH_DPI_SCREEN),
}


def take(program, scene, screen):
    session = XSession(program, screen)
    try:
        scene(session)
        # What the last input asked for is painted before the pictures are taken.
        time.sleep(0.5)
        return distinct_pictures(session)
    finally:
        session.close()


def compare(shown, expected):
    """None when both show the same set of pictures, else a sentence that says how they differ."""
    if {key(p) for p in shown} == {key(p) for p in expected}:
        return None
    if len(shown) != len(expected):
        return f"{len(shown)} distinct picture(s), the reference {len(expected)}"
    return "; ".join(filter(None, (a.difference(b) for a, b in zip(shown, expected))))


def main(argv):
    if len(argv) not in (3, 4):
        print(f"usage: {argv[0]} PROGRAM REFERENCE_PROGRAM [DIR]", file=sys.stderr)
        return 2
    program, reference = argv[1], argv[2]
    keep = argv[3] if len(argv) == 4 else None
    different = 0
    for name, (scene, screen) in SCENES.items():
        try:
            shown = take(program, scene, screen)
            expected = take(reference, scene, screen)
        except Failure as failure:
            print(f"FAILED: {name}: {failure}")
            different += 1
            continue
        if keep:
            for who, taken in (("program", shown), ("reference", expected)):
                for i, picture in enumerate(taken):
                    with open(os.path.join(keep, f"{name}-{who}-{i + 1}.png"), "wb") as out:
                        out.write(pictures.png_bytes(picture))
        difference = compare(shown, expected)
        if difference is None:
            print(f"same: {name}: {len(shown)} distinct picture(s) of {screen[0]}x{screen[1]}")
        else:
            different += 1
            print(f"DIFFERENT: {name}: {difference}")
    print(f"{len(SCENES) - different} same, {different} different")
    return 1 if different else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
