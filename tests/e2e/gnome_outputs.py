#!/usr/bin/env python3
"""The program on GNOME's compositor (headless mutter), read back in screen
pixels through mutter's screen casts: both panels one image pixel per screen
pixel, in exact colours, or, where the program cannot show them so, its word
on standard error naming the output and its scale, and then only.

    gnome_outputs.py PROGRAM PROBE scale SCALE exact|notice
    gnome_outputs.py PROGRAM PROBE nearest SCALE
    gnome_outputs.py PROGRAM PROBE move
    gnome_outputs.py PROGRAM PROBE title_bars TRIALS
    gnome_outputs.py PROGRAM PROBE colours RAMPS
    gnome_outputs.py --list QT_VERSION     (the cases for CMake: cases.py)

PROBE is mutter_probe. scale: one monitor at SCALE (1920 x 1080 screen
pixels, 2880 x 1620 at 3), where the panels must be exact (exact) or the
program must say that they are not, and they must not be (notice); after the
program's scale keeper has settled, both still hold. nearest: the scale mutter
offers nearest SCALE (GNOME's 175 % is 40/23, which Qt's fractional scales in
steps of 1/120 cannot meet), where either holds. move: two monitors at 200 %
and 100 %; the program says once that their scales differ, and its window,
sent to the other monitor and back with GNOME's keys (Super+Shift+Right,
Super+Shift+Left), is exact after each step. title_bars: at 125 % and 150 %,
the window's first frames drawn at the window's start-up size must leave
nothing on the screen: the program is started TRIALS times at each, with
GNOME's title bar (XDG_CURRENT_DESKTOP=GNOME) and with Qt's own, pinned to one
processor core, which makes its start-up race against the compositor as a
slow machine does, and must be exact each time. colours: RAMPS (the
colour_ramp_probe program) shows every level of five 256-level ramps at 100 %
at mutter's default colour settings; each must reach the screen unchanged.
Exit status 0: passed; 1: failed; 77: skipped, where this release's mutter
has no headless virtual monitors.
"""

import os
import signal
import sys
import time

from cases import listed_for, print_cases, target_file
from mutter_session import LEFT, RIGHT, SHIFT, SUPER, MutterSession
from pictures import comparison_panel, test_panel
from wayland_scale import Found, check_panels
from xsession import Failure, run_case, wait_for

SIZE = (1920, 1080)
LARGE = (2880, 1620)  # room for the window at 300 %: mutter offers no scale whose units would be too few
# The program's notices on standard error.
NOT_ONE_TO_ONE = "sizematch: on the output "
MIXED_SCALES = "sizematch: the outputs have different scales"
UNFOLLOWED_MOVE = "sizematch: the window has left the output "
# The scale keeper settles 3 s after the last change it saw; its notices come then.
SETTLED = 5.0


def percent(scale):
    """As the program writes a scale: "125 %", "173.91 %"."""
    return f"{scale * 100:.2f}".rstrip("0").rstrip(".") + " %"


def notices(session, start):
    return [line for line in session.program_output().splitlines() if line.startswith(start)]


def panels_differ(session):
    """None where both panels show the first trial's pictures exactly, else what differs."""
    try:
        found = Found(session.screenshot())
    except LookupError as missing:
        return str(missing)
    differences = []
    for name, at, expected in (("test", found.test_at, test_panel()),
                               ("comparison", found.comparison_at, comparison_panel(30))):
        shown = found.crop(at, 400)
        difference = "not wholly on the screen" if shown is None else shown.difference(expected)
        if difference:
            differences.append(f"{name} panel: {difference}")
    return "; ".join(differences) or None


def expect_exact(session, step):
    """Both panels exact, and still exact and no word of the program's that they are not once the scale
    keeper has settled."""
    try:
        found = check_panels(session, 400, 424)
    except Failure as failure:
        raise Failure(f"{step}: {failure}; the program said: {notices(session, NOT_ONE_TO_ONE)}") from None
    time.sleep(SETTLED)
    said = notices(session, NOT_ONE_TO_ONE) + notices(session, UNFOLLOWED_MOVE)
    if said:
        raise Failure(f"{step}: the panels are exact, yet the program says: {said}")
    later = panels_differ(session)
    if later:
        raise Failure(f"{step}: exact at first, then, once the program had settled: {later}")
    print(f"{step}: exact: {found}")


def expect_notice(session, step, monitor, scale):
    """The program's word that the panels are not exact on the monitor at that scale, and the panels not
    exact indeed."""
    wanted = f"{NOT_ONE_TO_ONE}{monitor.connector} at {percent(scale)} "

    def said():
        if session.program.poll() is not None:
            raise Failure(f"the program ended with {session.program.returncode}")
        lines = notices(session, NOT_ONE_TO_ONE)
        return lines or None

    try:
        lines = wait_for("the program's word that the panels are not exact", said, timeout=30.0, interval=0.2)
    except Failure as failure:
        raise Failure(f"{step}: {failure}; panels: {panels_differ(session) or 'exact'}") from None
    if len(lines) != 1 or not lines[0].startswith(wanted):
        raise Failure(f"{step}: the program said {lines}, expected one line beginning {wanted!r}")
    if "100 %, 200 % or 300 %" not in lines[0]:
        raise Failure(f"{step}: the program's word does not say what to do: {lines[0]}")
    shown = panels_differ(session)
    if shown is None:
        raise Failure(f"{step}: the program says the panels are not exact, and they are: {lines[0]}")
    print(f"{step}: not exact ({shown}), and the program says: {lines[0]}")


def scale_case(session, scale, expectation):
    taken = session.set_scales([scale])[0]
    session.start_program()
    step = f"{session.monitors[0].width} x {session.monitors[0].height} at {percent(taken)}"
    if expectation == "exact":
        expect_exact(session, step)
    elif expectation == "notice":
        expect_notice(session, step, session.monitors[0], taken)
    else:  # either, judged by the first of the two that shows
        def outcome():
            if notices(session, NOT_ONE_TO_ONE):
                return "notice"
            return "exact" if panels_differ(session) is None else None

        if wait_for("the panels exact or the program's word that they are not", outcome, timeout=30.0,
                    interval=0.2) == "exact":
            expect_exact(session, step)
        else:
            expect_notice(session, step, session.monitors[0], taken)


def nearest_case(session, wanted):
    monitor = session.monitors[0]
    offered = min(monitor.scales, key=lambda scale: abs(scale - wanted))
    print(f"mutter offers {monitor.connector} the scales {[round(s, 4) for s in monitor.scales]}; nearest "
          f"{percent(wanted)}: {percent(offered)}")
    scale_case(session, offered, "either")


def move_case(session):
    scales = session.set_scales([2, 1])
    session.start_program()
    left_width = round(session.monitors[0].width)

    def on(index):
        def place(found):
            inside = left_width <= found.test_at[0] if index else found.test_at[0] + 400 <= left_width
            return None if inside else f"the panels are not on {session.monitors[index].connector}"
        return place

    def exact_on(index, step):
        """Exact on the monitor, or the program's word that Qt has not followed the window there, and then
        not exact indeed."""
        def outcome():
            if notices(session, UNFOLLOWED_MOVE):
                return "notice"
            try:
                return check_panels(session, 400, 424, on(index), timeout=1.0)
            except Failure:
                return None

        try:
            result = wait_for("the panels exact or the program's word that Qt has not followed the window",
                              outcome, timeout=30.0, interval=0.2)
        except Failure as failure:
            raise Failure(f"{step}: {failure}; panels: {panels_differ(session) or 'exact'}; the program said: "
                          f"{notices(session, 'sizematch: ')}") from None
        if result != "notice":
            print(f"{step}: exact: {result}")
            return
        said = notices(session, UNFOLLOWED_MOVE)
        if len(said) != 1 or session.monitors[1 - index].connector not in said[0]:
            raise Failure(f"{step}: the program said {said}, expected one line naming "
                          f"{session.monitors[1 - index].connector}, the monitor Qt still counts the window on")
        shown = panels_differ(session)
        if shown is None:
            raise Failure(f"{step}: the program says the panels are not exact, and they are: {said[0]}")
        print(f"{step}: not exact ({shown}), and the program says: {said[0]}")

    # Mutter opens a new window on its primary monitor, the first.
    exact_on(0, f"opened at {percent(scales[0])}")
    mixed = notices(session, MIXED_SCALES)
    expected = (f"{session.monitors[0].connector} {percent(scales[0])}, "
                f"{session.monitors[1].connector} {percent(scales[1])}")
    if len(mixed) != 1 or expected not in mixed[0]:
        raise Failure(f"the program said {mixed}, expected one line naming {expected}")
    for index, keys, step in ((1, (SUPER, SHIFT, RIGHT), f"sent to the monitor at {percent(scales[1])}"),
                              (0, (SUPER, SHIFT, LEFT), f"back at {percent(scales[0])}")):
        session.press_keys(*keys)
        exact_on(index, step)
    print(f"the program said once: {mixed[0]}")


def title_bars_case(session, trials):
    for scale in (1.25, 1.5):
        taken = session.set_scales([scale])[0]
        for title_bar, desktop in (("GNOME's title bar", {"XDG_CURRENT_DESKTOP": "GNOME"}),
                                   ("Qt's title bar", {"XDG_CURRENT_DESKTOP": ""})):
            for trial in range(1, trials + 1):
                session.start_program(desktop, wrapper=("taskset", "-c", str(one_core())))
                step = f"{percent(taken)}, {title_bar}, start {trial} of {trials}"
                try:
                    check_panels(session, 400, 424)
                except Failure as failure:
                    raise Failure(f"{step}: {failure}") from None
                session.stop_program()
            print(f"{percent(taken)}, {title_bar}: exact at each of {trials} starts on one core")


def one_core():
    """One of the processor cores this case may run on."""
    return min(os.sched_getaffinity(0))


def colours_case(session, ramps_program):
    session.set_scales([1])
    session.start_program(executable=ramps_program)
    names = ("red", "green", "blue", "grey", "mixed")
    expected = [[(v, 0, 0) for v in range(256)], [(0, v, 0) for v in range(256)], [(0, 0, v) for v in range(256)],
                [(v, v, v) for v in range(256)], [(v, 255 - v, v) for v in range(256)]]
    red_levels = bytes(range(256))

    def found():
        shot = session.screenshot()
        red = shot.planes[0]
        for y in range(shot.height):
            x = red.find(red_levels, y * shot.width, (y + 1) * shot.width)
            if x >= 0:
                return shot, x - y * shot.width, y
        return None

    try:
        shot, left, top = wait_for("the red ramp's 256 levels in one row of the screen", found, timeout=30.0,
                                   interval=0.5)
    except Failure:
        raise Failure("no row of the screen shows the red levels 0 to 255 side by side: the ramps did not reach "
                      "the screen unchanged") from None
    # The row found may be any of the red ramp's 40; the ramps lie 40 rows apart.
    while top > 0 and bytes(shot.planes[0][(top - 1) * shot.width + left:][:256]) == red_levels:
        top -= 1
    for number, (name, levels) in enumerate(zip(names, expected)):
        for row in (top + 40 * number, top + 40 * number + 39):
            shown = [shot.pixel(left + v, row) for v in range(256)]
            if shown != levels:
                v = next(v for v in range(256) if shown[v] != levels[v])
                raise Failure(f"the {name} ramp (row {row}): level {v} shows as {shown[v]}, drawn {levels[v]}")
    print(f"every level of the five ramps reached the screen unchanged (ramps from ({left}, {top}))")


def listed_cases(qt):
    """The cases this Qt runs, {test name: arguments}. One monitor at 100, 200 and 300 %, where the
    panels are exact, and at 125 and 150 %, where they are exact with Qt 6.5 or later (its
    fractional scales) and the program says that they are not with Qt 6.4, which draws at whole
    scales only (README, "The screen"); the scale mutter offers nearest 175 %, where either holds;
    every level of five colour ramps; with Qt 6.5 or later, the window's first frames at 125 and
    150 % with either title bar, repeated on one processor core, and the window sent between
    monitors at 200 and 100 % and back, which Qt 6.4 does not follow on mutter, nor tells of."""
    fractional = "exact" if qt >= (6, 5) else "notice"
    probe = target_file("mutter_probe")
    cases = {f"gnome_scale_{scale.replace('.', '_')}": [probe, "scale", scale, expected]
             for scale, expected in (("1", "exact"), ("2", "exact"), ("3", "exact"), ("1.25", fractional),
                                     ("1.5", fractional))}
    cases["gnome_nearest_1_75"] = [probe, "nearest", "1.75"]
    cases["gnome_colours"] = [probe, "colours", target_file("colour_ramp_probe")]
    if qt >= (6, 5):
        cases["gnome_title_bars"] = [probe, "title_bars", "5"]
        cases["gnome_move"] = [probe, "move"]
    return cases


def main(argv):
    qt = listed_for(argv)
    if qt is not None:
        return print_cases(listed_cases(qt))
    cases = {"scale": 2, "nearest": 1, "move": 0, "title_bars": 1, "colours": 1}
    if len(argv) < 4 or argv[3] not in cases or len(argv) != 4 + cases[argv[3]]:
        print(__doc__, file=sys.stderr)
        return 2
    program, probe, case, arguments = argv[1], argv[2], argv[3], argv[4:]
    monitors = {"move": [SIZE, SIZE]}.get(case, [LARGE if arguments[:1] == ["3"] else SIZE])
    began = time.monotonic()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    name = f"GNOME ({MutterSession.version()}), {case.replace('_', ' ')} {' '.join(arguments)}".rstrip()
    try:
        session = MutterSession(program, probe, monitors)
    except Exception as unmet:  # the skip or failure of the session's own preconditions
        return run_case(name, _Unstarted(), began, lambda: _raise(unmet))

    def checks():
        if case == "scale":
            scale_case(session, float(arguments[0]), arguments[1])
        elif case == "nearest":
            nearest_case(session, float(arguments[0]))
        elif case == "move":
            move_case(session)
        elif case == "title_bars":
            title_bars_case(session, int(arguments[0]))
        else:
            colours_case(session, arguments[0])

    return run_case(name, session, began, checks)


class _Unstarted:
    """A session that could not start: nothing to close, nothing the program said."""

    def program_output(self):
        return "(not started)"

    def close(self):
        pass


def _raise(error):
    raise error


if __name__ == "__main__":
    sys.exit(main(sys.argv))
