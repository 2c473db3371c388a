#!/usr/bin/env python3
"""End-to-end scenarios: the built program in its own X server, driven by real
X input and checked on the screen's pixels.

    scenarios.py PROGRAM SCENARIO [PROBE]
    scenarios.py --list QT_VERSION

PROBE is a small program of the tests/e2e folder that two scenarios need:
text_height_probe for high_dpi_screen (it prints the window font's text height
at a given pixel size on the display it runs on) and field_menu_probe for
field_menu (it shows a text field's menu as the program's start-up makes it).
--list prints the scenarios for CMake (cases.py).

Exit status 0: passed; 1: failed.
"""

import os
import shutil
import signal
import subprocess
import sys
import threading
import time

import pictures
from pictures import comparison_panel, outline_span, test_panel, test_panel_without_square
from cases import listed_for, print_cases, target_file
from xsession import Failure, XSession, run_case, stop_processes, wait_for

CAPTION = "特殊実験　色の対比と大きさ（調整法）"
TITLE = "sizematch"  # the application title: the executable's name
CLIENT = (4, 12, 1008, 699)
TEST_PANEL = (88, 56)
COMPARISON_PANEL = (512, 56)
SIZE_FIELD = (524, 600, 73, 37)
SIDE_FIELD = (148, 656, 57, 27)
# Scale factors a desktop or a user may set; the program keeps one raster pixel per screen pixel all the same.
SCALING_ENVIRONMENT = {"QT_SCALE_FACTOR": "2", "QT_SCREEN_SCALE_FACTORS": "2", "QT_ENABLE_HIGHDPI_SCALING": "1"}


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


def wait_for_window(session):
    def main_window():
        if session.program.poll() is not None:
            raise Failure(f"the program ended with {session.program.returncode} at start-up")
        return session.window_titled(CAPTION)

    try:
        return wait_for("the experiment window", main_window, timeout=10.0)
    except Failure as failure:
        raise Failure(f"{failure}; windows shown: {session.windows()}") from None


def start(session, **options):
    """Starts the program and waits for its window and the first trial's pictures."""
    session.start_program(**options)
    window = wait_for_window(session)
    expect_panel(session, TEST_PANEL, test_panel(), "the first test picture")
    expect_panel(session, COMPARISON_PANEL, comparison_panel(30), "the first comparison picture")
    return window


def check(condition, message):
    if not condition:
        raise Failure(message)


def check_still_running(session, when):
    check(session.program.poll() is None, f"the program ended with {session.program.returncode} {when}")


def arrow_button_point(up=True):
    """The middle of an arrow button: 15 pixels wide inside the 2-pixel border, each half the inner height."""
    left, top, width, height = SIZE_FIELD
    inner = height - 4
    y = top + 2 + inner // 4 if up else top + 2 + inner // 2 + (inner - inner // 2) // 2
    return screen_point(left + width - 2 - 8, y)


def check_icon_names(session, window, expected):
    """The window's icon name, the desktop's and the older property, as a window list reads each."""
    for name in ("_NET_WM_ICON_NAME", "WM_ICON_NAME"):
        icon_name = session.text_property(window, name)
        check(icon_name == expected, f"{name} {icon_name!r}, expected {expected!r}")


def rounded(numerator, denominator):
    """numerator / denominator rounded to the nearest integer, halves away from zero (both positive)."""
    return (2 * numerator + denominator) // (2 * denominator)


def client_picture(session, window):
    return session.grab(window.x, window.y, window.width, window.height)


# Scenarios


def startup(session):
    window = start(session)
    check((window.x, window.y, window.width, window.height) == CLIENT,
          f"client area {window.width}x{window.height} at ({window.x}, {window.y}), expected 1008x699 at (4, 12)")
    check(window.wm_class == ("sizematch", "sizematch"), f"window class {window.wm_class}")
    # A window list shows the icon name, the application title, whichever of the two properties it reads; the
    # title bar the caption.
    check_icon_names(session, window, TITLE)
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
    x, y = arrow_button_point()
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


def hidden_executable(session):
    """The executable named ".hidden": the title, cut before the first ".", is empty, and so are the error
    box's caption (not a name Qt would put in its place) and the window's icon names."""
    hidden = os.path.join(session.workdir, ".hidden")
    shutil.copy2(session.program_path, hidden)
    session.program_path = hidden
    window = start(session)
    check_icon_names(session, window, "")
    session.key("shift+Tab")  # the size field -> Edit1, its text selected
    session.type_text("abc")
    session.key("shift+Tab", "Return")  # Edit1 -> Next trial, pressed

    def other_window():
        return next((shown for shown in session.windows() if shown.id != window.id), None)

    box = wait_for("the error box", other_window)
    for name in ("_NET_WM_NAME", "WM_NAME"):
        caption = session.text_property(box, name)
        check(caption == "", f"the error box's {name} is {caption!r}, expected an empty caption")
    session.key("Return")
    wait_for("the error box to close", lambda: True if other_window() is None else None)
    check_still_running(session, "after the error box")


def renamed_executable(session):
    """Copies of the program under names in other scripts: every letter after the first is lowered in the
    title, the window's icon names and the error box's caption (STRING holds the Latin-1 one, UTF8_STRING the
    other)."""
    original = session.program_path
    for name, title in (("aÄB", "aäb"), ("ＳＩＺＥ.bin", "Ｓｉｚｅ")):
        session.program_path = os.path.join(session.workdir, name)
        shutil.copy2(original, session.program_path)
        window = start(session)
        check_icon_names(session, window, title)
        session.key("shift+Tab")  # the size field -> Edit1, its text selected
        session.type_text("abc")
        session.key("shift+Tab", "Return")  # Edit1 -> Next trial, pressed
        wait_for(f"the error box captioned {title!r}", lambda: session.window_titled(title))
        session.key("Return")
        wait_for("the error box to close", lambda: True if session.window_titled(title) is None else None)
        session.stop_program()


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


def save_runs_no_handler(session):
    """While a save waits for a pipe's reader, nothing else runs: not the held arrow button's repeat, not the
    comparison drawing a step would make, not the error box that drawing would show for a bad surround."""
    start(session)
    pipe = os.path.join(session.workdir, "pipe")
    os.mkfifo(pipe)  # no reader: the save waits three seconds for one, then fails

    def the_box():
        check_still_running(session, "during the save")
        return session.window_titled(TITLE)

    def dismiss():
        session.key("Return")
        wait_for("the error box to close", lambda: True if session.window_titled(TITLE) is None else None)

    session.key("Tab", "Tab")  # the size field -> the save button -> the file name, its text selected
    session.type_text(pipe)
    session.key("shift+Tab", "Return")  # back to the save button, pressed
    box = wait_for("the save's error box", the_box, timeout=10.0)
    reference = session.grab(box.x, box.y, box.width, box.height)
    dismiss()

    # Each case holds an arrow button of its own: a hold that an error box ended stays taken.
    for surround, up in (("255", True), ("abc", False)):
        if surround == "abc":
            session.key(*["Tab"] * 6)  # the save button -> the surround field, its text selected
            session.type_text(surround)
        side = settled_size(session)
        # An arrow button held (its press enters the size field), Tab to the save button and Enter: the save
        # starts within the repeat's first delay and holds the program for three seconds.
        x, y = arrow_button_point(up)
        session.xdotool("mousemove", "--sync", x, y, "mousedown", 1, "key", "--delay", 30, "Tab", "Return")
        box = wait_for(f"the save's error box (surround {surround})", the_box, timeout=10.0)
        difference = session.grab(box.x, box.y, box.width, box.height).difference(reference)
        check(difference is None, f"surround {surround}: the box is not the save's: {difference}")
        # The comparison panel as the save found it, but where the box covers it.
        shown, expected = grab_panel(session, COMPARISON_PANEL), comparison_panel(side)
        left, top = screen_point(*COMPARISON_PANEL)
        for picture in (shown, expected):
            picture.fill(box.x - left, box.y - top, box.x + box.width - left, box.y + box.height - top, pictures.BLACK)
        difference = shown.difference(expected)
        check(difference is None, f"surround {surround}: not side {side}, the repeat ran during the save: {difference}")
        dismiss()
        session.xdotool("mouseup", 1)


def alt_c(session):
    # The access key in either case.
    for keys in ("alt+c", "alt+shift+c"):
        start(session)
        session.key(keys)
        code = session.wait_for_exit()
        check(code == 0, f"{keys}: exit code {code}, expected 0")


def up_button_off_and_back(session):
    start(session)
    x, y = arrow_button_point()
    # Held: steps at about 400, 500 and 600 ms; off the button at 650 ms nothing steps; back at 1150 ms
    # the steps go on at the interval (1200, 1300, 1400 ms); the release at 1450 ms adds one.
    session.xdotool("mousemove", "--sync", x, y, "mousedown", 1, "sleep", 0.65, "mousemove", x - 40, y + 60,
                    "sleep", 0.5, "mousemove", x, y, "sleep", 0.3, "mouseup", 1)
    side = settled_size(session)
    print(f"side after the hold: {side} ({side - 30} steps)")
    check(abs(side - 37) <= 1, f"side {side} after holding, leaving and coming back, expected 37 +-1 "
          "(34: coming back waited for the first delay again)")


def arrow_buttons_other_mouse_buttons(session):
    start(session)
    # "77" typed and selected in the side field: X's primary selection, which a middle click would paste.
    session.key("shift+Tab")
    session.type_text("77")
    session.key("shift+Home")
    windows = len(session.windows())
    for up in (True, False):
        x, y = arrow_button_point(up)
        session.xdotool("mousemove", "--sync", x, y, "click", 2, "click", 3)
    # Nothing happened, the focus included: Up stays in the side field, Tab then enters the size field and
    # Down steps it from 30. A paste (255), a step or a focus move (31 or 29 later) or an open menu shows.
    session.key("Up", "Tab", "Down")
    expect_panel(session, COMPARISON_PANEL, comparison_panel(29), "the comparison square of side 29")
    check(len(session.windows()) == windows, f"{len(session.windows()) - windows} new windows (a menu?)")


def fields_other_mouse_buttons(session):
    """Middle clicks (the X paste of the primary selection) and the side buttons, single and double, on the
    text of the size field and of the side field: nothing goes in and the focus stays where it was. Then the
    comparison square steps from 30 and the next trial draws the test square of side 60."""
    start(session)
    # "77" typed and selected in the file name field: X's primary selection, which a middle click would paste.
    session.key("Tab", "Tab")  # the size field -> the save button -> the file name, its text selected
    session.type_text("77")
    session.key("shift+Home")
    windows = len(session.windows())
    for left, top, width, height in (SIZE_FIELD, SIDE_FIELD):
        clicks = [argument for button in (2, 8, 9) for argument in ("click", button, "click", "--repeat", 2, button)]
        session.xdotool("mousemove", "--sync", *screen_point(left + 10, top + height // 2), *clicks)
    check_still_running(session, "after the clicks")
    check(len(session.windows()) == windows, f"{len(session.windows()) - windows} new windows (a menu?)")
    # Still in the file name: two Shift+Tabs enter the size field, where Up steps 30 to 31; a paste there
    # (255 after the clamp) or a focus moved by a click would show here.
    session.key("shift+Tab", "shift+Tab", "Up")
    expect_panel(session, COMPARISON_PANEL, comparison_panel(31), "the comparison square of side 31")
    # Next trial: the side field still holds 60 (a paste would have made the square larger).
    session.key("shift+Tab", "shift+Tab", "Return")  # the size field -> the side field -> Next trial, pressed
    expect_panel(session, COMPARISON_PANEL, comparison_panel(30), "the next trial's comparison picture")
    expect_panel(session, TEST_PANEL, test_panel(), "the test square of side 60")


def buttons_other_mouse_buttons(session):
    """Right and middle clicks, single and double, on the push buttons and the series items: nothing is
    pressed and the focus stays in the size field, where the next Up steps the comparison square."""
    start(session)
    windows = len(session.windows())
    controls = {"close button": (888, 628, 109, 37), "next trial": (848, 580, 153, 41),
                "save button": (816, 592, 25, 25), "ascending series": (668, 580, 139, 18),
                "descending series": (668, 598, 139, 18)}
    for left, top, width, height in controls.values():
        x, y = screen_point(left + width // 2, top + height // 2)
        session.xdotool("mousemove", "--sync", x, y, "click", 3, "click", 2, "click", "--repeat", 2, 3,
                        "click", "--repeat", 2, 2)
    check_still_running(session, "after the clicks")
    session.key("Up")
    expect_panel(session, COMPARISON_PANEL, comparison_panel(31), "the comparison square of side 31")
    check(len(session.windows()) == windows, f"{len(session.windows()) - windows} new windows (a menu?)")


def typing(session):
    session.set_keyboard_layout("-layout", "us", "-variant", "intl")  # the apostrophe key is dead_acute
    # The session's compose table, as a user may set one: besides the usual sequences, the dead acute and 5
    # commit both characters together, as an input method does for a dead key it cannot combine.
    compose = os.path.join(session.workdir, "Compose")
    with open(compose, "w", encoding="utf-8") as table:
        table.write('include "%L"\n<dead_acute> <5> : "\u00b45"\n')
    start(session, environment={"XCOMPOSEFILE": compose})
    # The size field has the focus with its 30 selected. Each refused character rings once and changes nothing.
    for keys, what in ((("dead_acute", "e"), "é composed from a dead key"), (("a",), "a letter"),
                       (("Return",), "Enter"), (("ctrl+m",), "Ctrl+M, a carriage return")):
        before = session.bells.count()
        session.key(*keys)
        wait_for(f"the alert sound for {what}", lambda: True if session.bells.count() > before else None)
        time.sleep(0.2)
        check(session.bells.count() == before + 1, f"{session.bells.count() - before} alert sounds for {what}")
        expect_panel(session, COMPARISON_PANEL, comparison_panel(30), f"side 30 still after {what}", timeout=0)
    # Delete deletes, whatever text the keyboard gives it; digits are typed.
    session.key("Delete")
    expect_panel(session, COMPARISON_PANEL, comparison_panel(0), "no square after Delete emptied the field")
    session.key("4", "5")
    expect_panel(session, COMPARISON_PANEL, comparison_panel(45), "the comparison square of side 45")
    # The committed "´5" is tested a character at a time: the acute rings once, the 5 replaces the selected 45.
    before = session.bells.count()
    session.key("ctrl+a", "dead_acute", "5")
    expect_panel(session, COMPARISON_PANEL, comparison_panel(5), "the comparison square of side 5")
    time.sleep(0.2)
    check(session.bells.count() == before + 1, f"{session.bells.count() - before} alert sounds for the committed ´5")
    check(session.bells.count() == 5, f"{session.bells.count()} alert sounds in all, expected 5")


def size_field_frame(session):
    """The size field's top two rows left of its arrow buttons: its frame, which shows whether it has the
    keyboard focus."""
    left, top, width, _ = SIZE_FIELD
    return session.grab(*screen_point(left, top), width - 17, 2)


def give_keyboard_to(session, window):
    """The X server's keyboard focus to a window, as a window manager gives it (there is none here)."""
    session.xdotool("windowfocus", window.id)
    wait_for(f"the keyboard focus on {window}",
             lambda: True if int(session.tool("xdotool", "getwindowfocus")) == int(window.id, 16) else None)


def show_field_focus_back(session, focused_frame, what):
    wait_for(f"the size field drawn with the keyboard focus again {what}",
             lambda: True if size_field_frame(session).difference(focused_frame) is None else None)


def coming_back(session):
    """Coming back to the window leaves the focused field's caret and selection as they were, so that the next
    digit goes on where typing stopped: after error boxes, after another window had the keyboard, and after
    the window was unmapped and mapped again, as a window manager minimises and restores it (which ends
    nothing either)."""
    window = start(session)
    focused_frame = size_field_frame(session)
    # With no integer in the surround field each digit typed into the size field shows an error box.
    session.key(*["Tab"] * 7)  # the size field -> ... -> the surround field, its text selected
    session.type_text("x")
    session.key(*["shift+Tab"] * 7)  # back into the size field, its 30 selected
    for digit in "300":
        session.key(digit)
        wait_for(f"the error box after the {digit}", lambda: session.window_titled(TITLE))
        session.key("Return")
        wait_for("the error box to close", lambda: True if session.window_titled(TITLE) is None else None)
    # 3, 30, then 300 clamped to 255: once the surround is an integer again, Up stays at 255 (0 would give 1).
    session.key(*["Tab"] * 7)
    session.type_text("255")
    session.key(*["shift+Tab"] * 7, "Up")
    expect_panel(session, COMPARISON_PANEL, comparison_panel(255), "the comparison square of side 255")
    session.key("End", "BackSpace")
    expect_panel(session, COMPARISON_PANEL, comparison_panel(25), "the comparison square of side 25")

    # Another window takes the keyboard; back, the 1 goes after the 25.
    other = subprocess.Popen(["xmessage", "-geometry", "+1100+900", "another window"], env=session.tool_env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        away = wait_for("the other window", lambda: next(
            (shown for shown in session.windows() if shown.wm_class == ("xmessage", "Xmessage")), None))
        give_keyboard_to(session, away)
        wait_for("the size field drawn without the keyboard focus",
                 lambda: True if size_field_frame(session).difference(focused_frame) else None)
        give_keyboard_to(session, window)
        show_field_focus_back(session, focused_frame, "after the other window")
    finally:
        stop_processes(other)
    session.key("1")
    expect_panel(session, COMPARISON_PANEL, comparison_panel(251), "the comparison square of side 251")

    # Minimised and restored: the 4 goes after the 2.
    session.key("BackSpace", "BackSpace")
    expect_panel(session, COMPARISON_PANEL, comparison_panel(2), "the comparison square of side 2")
    session.xdotool("windowunmap", "--sync", window.id)
    time.sleep(0.5)  # a program that ended with its window unmapped would have ended by now
    check_still_running(session, "with its window unmapped")
    session.xdotool("windowmap", "--sync", window.id)
    give_keyboard_to(session, window)
    show_field_focus_back(session, focused_frame, "after the window was mapped again")
    session.key("4")
    expect_panel(session, COMPARISON_PANEL, comparison_panel(24), "the comparison square of side 24")


def steady_picture(session, window):
    """The client area's picture, the size field left out: its caret blinks."""
    picture = client_picture(session, window)
    left, top, width, height = SIZE_FIELD
    picture.fill(left, top, left + width, top + height, pictures.BLACK)
    return picture


def command_line(session):
    reference = steady_picture(session, start(session))
    session.stop_program()
    # The program reads no command line: Qt's own options change nothing either.
    window = start(session, arguments=["-qwindowtitle", "Foo", "-qwindowgeometry", "600x400+100+100", "-reverse",
                                       "-style", "windows"])
    check(session.window_titled("Foo") is None, "a window titled Foo")
    check((window.x, window.y, window.width, window.height) == CLIENT,
          f"client area {window.width}x{window.height} at ({window.x}, {window.y}), expected 1008x699 at (4, 12)")
    difference = steady_picture(session, window).difference(reference)
    check(difference is None, f"the window differs from one started without arguments: {difference}")
    session.stop_program()
    # Nor does a platform named on the command line: the window still comes on this display.
    start(session, arguments=["-platform", "offscreen"])


# A KDE desktop's settings as its control centre writes them: a dark colour scheme, another widget style, a
# serif font. Qt reads them on a KDE desktop unless told not to.
KDE_GLOBALS = """[General]
font=DejaVu Serif,14,-1,5,50,0,0,0,0,0
widgetStyle=Windows

[KDE]
widgetStyle=Windows

[Colors:Window]
BackgroundNormal=40,40,40
ForegroundNormal=230,230,230

[Colors:Button]
BackgroundNormal=60,20,20
ForegroundNormal=255,255,0

[Colors:View]
BackgroundNormal=10,10,60
ForegroundNormal=200,255,200
"""


def environment(session):
    """What the desktop and the user's environment ask of Qt changes neither the window's look nor
    its behaviour: each setting below, started with alone, gives the window of a plain start pixel for pixel,
    its window class unchanged, and the program running. The user's regional settings still count."""
    reference = steady_picture(session, start(session))
    session.stop_program()
    config = os.path.join(session.workdir, "config")
    os.makedirs(config)
    with open(os.path.join(config, "kdeglobals"), "w", encoding="utf-8") as settings:
        settings.write(KDE_GLOBALS)
    cases = {
        "a style for every Qt program": {"QT_STYLE_OVERRIDE": "windows"},
        "a KDE desktop's colours, style and font": {"XDG_CURRENT_DESKTOP": "KDE", "KDE_FULL_SESSION": "true",
                                                   "KDE_SESSION_VERSION": "5", "XDG_CONFIG_HOME": config},
        "Qt's warnings made fatal": {"QT_FATAL_WARNINGS": "1"},
        "another resource name": {"RESOURCE_NAME": "other"},
    }
    for what, variables in cases.items():
        try:
            window = start(session, environment=variables)
        except Failure as failure:
            raise Failure(f"{what}: {failure}") from None
        check(window.wm_class == ("sizematch", "sizematch"), f"{what}: window class {window.wm_class}")
        difference = steady_picture(session, window).difference(reference)
        check(difference is None, f"{what}: the window differs from a plain start: {difference}")
        check_still_running(session, f"with {what}")
        session.stop_program()
    # The regional settings stay the user's: in German the size field takes a comma, and a full stop rings.
    start(session, environment={"LC_ALL": "de_DE.UTF-8"})
    for key, rings in (("comma", 0), ("period", 1)):
        before = session.bells.count()
        session.key(key)
        time.sleep(0.3)
        rang = session.bells.count() - before
        check(rang == rings, f"{rang} alert sounds for the {key} in a German locale, expected {rings}")


def scaled_environment(session):
    # Scale factors set for Qt: the window keeps its 96-dpi size and the panels their rasters
    # one to one (start() compares both panels pixel for pixel at their 96-dpi places).
    window = start(session, environment=SCALING_ENVIRONMENT)
    check((window.x, window.y, window.width, window.height) == CLIENT,
          f"client area {window.width}x{window.height} at ({window.x}, {window.y}), expected 1008x699 at (4, 12)")


def high_dpi_screen(session, probe):
    # A desktop of 144 pixels per inch: the window font becomes 19 x 144 / 96 = 28.5, so 29 pixels high, and
    # the layout scales by h / 19, h the font's text height; each panel's raster takes the panel's scaled size
    # and shows one raster pixel per screen pixel, the squares keeping their coordinates.
    dpi = 144
    session.load_resources(f"Xft.dpi: {dpi}\n")
    pixels = rounded(19 * dpi, 96)
    h = int(subprocess.run([probe, str(pixels)], env={"DISPLAY": session.display}, check=True,
                           capture_output=True).stdout)
    print(f"window font: {pixels} pixels, text height {h}")
    check(h > 19, f"text height {h} at {pixels} pixels")

    def scaled(length):
        return rounded(length * h, 19)

    session.start_program()
    window = wait_for_window(session)
    check((window.x, window.y, window.width, window.height) == (4, 12, scaled(1008), scaled(699)),
          f"client area {window.width}x{window.height} at ({window.x}, {window.y}), "
          f"expected {scaled(1008)}x{scaled(699)} at (4, 12)")
    for (left, top), picture, name in ((TEST_PANEL, test_panel, "test"),
                                       (COMPARISON_PANEL, lambda panel: comparison_panel(30, panel=panel), "comparison")):
        size = scaled(left + 400) - scaled(left)
        check(scaled(top + 400) - scaled(top) == size, "a panel that is not square")
        x, y = screen_point(scaled(left), scaled(top))
        last = ["nothing grabbed"]

        def probe_panel():
            last[0] = session.grab(x, y, size, size).difference(picture(panel=size))
            return True if last[0] is None else None

        try:
            wait_for(f"the {name} panel's {size} x {size} raster at ({x}, {y})", probe_panel)
        except Failure as failure:
            raise Failure(f"{failure}; last picture: {last[0]}") from None


def field_menu(session, probe):
    """The size field's menu, opened by a right click into its text: Qt's own entries in Japanese,
    the same pixels as the probe's menu; closed, it leaves the caret where a left click put it."""
    start(session)
    left, top, width, height = SIZE_FIELD
    session.click(*screen_point(left + 3, top + height // 2))  # the caret before the 30, nothing selected
    before = {window.id for window in session.windows()}

    def new_window():
        return next((window for window in session.windows() if window.id not in before), None)

    x, y = screen_point(left + 20, top + height // 2)
    session.xdotool("mousemove", "--sync", x, y, "click", 3)
    menu = wait_for("the field's menu", new_window)
    shown = session.grab(menu.x, menu.y, menu.width, menu.height)
    session.key("Escape")
    wait_for("the menu to close", lambda: True if new_window() is None else None)
    # Typing goes in at the caret: 1 before the 30.
    session.key("1")
    expect_panel(session, COMPARISON_PANEL, comparison_panel(130), "the comparison square of side 130")

    shower = subprocess.Popen([probe, str(x), str(y)], env={"DISPLAY": session.display},
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        reference_menu = wait_for("the probe's menu", new_window)
        reference = session.grab(reference_menu.x, reference_menu.y, reference_menu.width, reference_menu.height)
    finally:
        stop_processes(shower)
    print(f"menu {menu.width}x{menu.height} at ({menu.x}, {menu.y})")
    difference = shown.difference(reference)
    check(difference is None, f"the field's menu differs from the Japanese one: {difference}")


def file_size_limit(session):
    # Under a limit on the size of the files it writes the program shows the write error and goes on.
    # The reference: the same box for a device that takes no bytes.
    start(session, file_size_limit=1000)

    def save_to(path):
        session.type_text(path)  # into the file name, its text selected
        session.key("shift+Tab", "Return")  # back to the save button, pressed

        def box():
            check_still_running(session, f"while saving to {path}")
            return session.window_titled(TITLE)

        return wait_for(f"the error box for {path}", box)

    session.key("Tab", "Tab")  # the size field -> the save button -> the file name
    box = save_to("/dev/full")
    reference = session.grab(box.x, box.y, box.width, box.height)
    session.key("Return")
    wait_for("the error box to close", lambda: True if session.window_titled(TITLE) is None else None)

    session.key("Tab")  # the save button, focused again after the box -> the file name
    box = save_to(os.path.join(session.workdir, "limited.bmp"))
    check_still_running(session, "while saving under a file-size limit")
    difference = session.grab(box.x, box.y, box.width, box.height).difference(reference)
    check(difference is None, f"the box differs from the write error's box: {difference}")
    session.key("Return")
    wait_for("the error box to close", lambda: True if session.window_titled(TITLE) is None else None)
    check_still_running(session, "after the error box")


SCENARIOS = {f.__name__: f for f in (startup, up_keys, up_button_hold, up_button_off_and_back,
                                     arrow_buttons_other_mouse_buttons, buttons_other_mouse_buttons,
                                     fields_other_mouse_buttons, typing, coming_back, error_box, hidden_executable,
                                     renamed_executable, save, save_to_closed_pipe, save_runs_no_handler, alt_c,
                                     command_line, environment, scaled_environment, high_dpi_screen, field_menu,
                                     file_size_limit)}
# Scenarios that need a probe program, by its CMake target.
PROBES = {"high_dpi_screen": "text_height_probe", "field_menu": "field_menu_probe"}
# Scenarios that need a larger screen than the usual one.
SCREENS = {"high_dpi_screen": (1920, 1200)}


def main(argv):
    if listed_for(argv) is not None:
        return print_cases({name: [name, *([target_file(PROBES[name])] if name in PROBES else [])]
                            for name in SCENARIOS})
    if len(argv) not in (3, 4) or argv[2] not in SCENARIOS or (argv[2] in PROBES) != (len(argv) == 4):
        print(f"usage: {argv[0]} PROGRAM {{{','.join(SCENARIOS)}}} [PROBE]", file=sys.stderr)
        return 2
    began = time.monotonic()
    # A stop from CTest's timeout still runs the clean-up below.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    session = XSession(argv[1], **({"screen": SCREENS[argv[2]]} if argv[2] in SCREENS else {}))
    return run_case(argv[2], session, began, lambda: SCENARIOS[argv[2]](session, *argv[3:]))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
