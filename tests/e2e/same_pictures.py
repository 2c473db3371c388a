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
blinks), and every distinct picture of each shown window's own pixels with
the window's place: Xvfb keeps a dialog such as the error box in a store of
its own, and the screen shows black where the box stands. The two programs
must show the same sets.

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


def window_pictures(session):
    """Each shown window's own pixels, with its place as the name."""
    for window in session.windows():
        own = session.grab_window(window)
        if own is not None:
            yield f"window {window.width}x{window.height}+{window.x}+{window.y}", own


def distinct_pictures(session, seconds=1.5, interval=0.05):
    """Every distinct picture of the whole screen over the span, in the order first seen, and every
    distinct picture of each window's own, named by the window's place."""
    screens, windows = {}, {}
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        shown = whole_screen(session)
        screens.setdefault(key(shown), shown)
        for place, own in window_pictures(session):
            windows.setdefault((place, key(own)), (place, own))
        time.sleep(interval)
    return list(screens.values()), list(windows.values())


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


def compare_screens(shown, expected):
    """None when both show the same set of pictures, else a sentence that says how they differ."""
    if {key(p) for p in shown} == {key(p) for p in expected}:
        return None
    if len(shown) != len(expected):
        return f"{len(shown)} distinct picture(s), the reference {len(expected)}"
    return "; ".join(filter(None, (a.difference(b) for a, b in zip(shown, expected))))


def compare_windows(shown, expected):
    """The same for the windows' own pictures, window by window."""
    said = []
    for place in sorted({place for place, _ in shown} | {place for place, _ in expected}):
        mine = [own for at, own in shown if at == place]
        theirs = [own for at, own in expected if at == place]
        if not mine or not theirs:
            said.append(f"{place} shown by {'the program' if mine else 'the reference'} alone")
            continue
        differs = compare_screens(mine, theirs)
        if differs:
            said.append(f"{place}: {differs}")
    return "; ".join(said) or None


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
            for who, (screens, windows) in (("program", shown), ("reference", expected)):
                named = [(f"{i + 1}", picture) for i, picture in enumerate(screens)]
                named += [(f"{place.replace(' ', '-')}-{i + 1}", own) for i, (place, own) in enumerate(windows)]
                for part, picture in named:
                    with open(os.path.join(keep, f"{name}-{who}-{part}.png"), "wb") as out:
                        out.write(pictures.png_bytes(picture))
        difference = "; ".join(filter(None, (compare_screens(shown[0], expected[0]),
                                             compare_windows(shown[1], expected[1])))) or None
        if difference is None:
            print(f"same: {name}: {len(shown[0])} distinct picture(s) of {screen[0]}x{screen[1]}, "
                  f"{len(shown[1])} of the windows' own")
        else:
            different += 1
            print(f"DIFFERENT: {name}: {difference}")
    print(f"{len(SCENES) - different} same, {different} different")
    return 1 if different else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
