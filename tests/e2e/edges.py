#!/usr/bin/env python3
"""The program's edges, end to end: what a save asks of the disk, how the program ends, and what it leaves.

    edges.py PROGRAM CASE
    edges.py --list QT_VERSION     (the cases for CMake: cases.py)

CASE is one of:
  save_flushes_before_naming  under strace: every temporary file is flushed before it takes a name
  window_destroyed            another client destroys the error box, then the window (xdotool windowclose)
  session_bus                 with no session bus, none is started and nothing is run or written; a
                              desktop session's bus is used

Exit status 0: passed; 1: failed.
"""

import ctypes
import os
import re
import signal
import subprocess
import sys
import time

from cases import listed_for, print_cases
from scenarios import COMPARISON_PANEL, TITLE, check, comparison_panel, expect_panel, start, wait_for_window
from xsession import Failure, XSession, run_case, stop_processes, wait_for

PR_SET_CHILD_SUBREAPER = 36


def type_save_path(session, path):
    """From the size field: the file name field gets the path, then the save button is pressed."""
    session.key("Tab", "Tab")  # the size field -> the save button -> the file name, its text selected
    session.type_text(path)
    session.key("shift+Tab", "Return")


def traced_calls(log):
    """strace's lines, one per call: a call that another thread's line cut in two is joined again."""
    calls, unfinished = [], {}
    with open(log, encoding="utf-8", errors="replace") as trace:
        for line in trace.read().splitlines():
            pid, _, rest = line.partition(" ")
            if rest.endswith("<unfinished ...>"):
                unfinished[pid] = line[:-len("<unfinished ...>")].rstrip()
                continue
            resumed = re.match(r" *<\.\.\. \w+ resumed>(.*)$", rest)
            if resumed and pid in unfinished:
                line = unfinished.pop(pid) + resumed.group(1)
            calls.append(line)
    return calls


def save_flushes_before_naming(session):
    """A new file and then its replacement: each temporary file has all its bytes written and flushed (fsync)
    before it is linked into the directory, and a replacement is renamed over the file only after that."""
    log = os.path.join(session.workdir, "strace.log")
    session.start_program(wrapper=["strace", "-f", "-qq", "-o", log, "-e",
                                   "trace=openat,write,pwrite64,fsync,fdatasync,linkat,renameat,renameat2"])
    wait_for_window(session)
    target = os.path.join(session.workdir, "picture.bmp")
    type_save_path(session, target)
    wait_for("the new file", lambda: True if os.path.exists(target) else None)
    first = os.stat(target).st_ino
    session.key("Tab", "Tab", "Tab", "Return")  # Next trial, focused by the save -> the save button, pressed
    wait_for("the replaced file", lambda: True if os.stat(target).st_ino != first else None)
    session.key("alt+c")
    session.wait_for_exit()

    calls = traced_calls(log)
    temporaries = 0
    for number, line in enumerate(calls):
        opened = re.match(r"(\d+) +openat\(.*O_TMPFILE.*\) += (\d+)$", line)
        if not opened:
            continue
        temporaries += 1
        thread, fd = opened.groups()
        written = flushed = False
        for later in calls[number + 1:]:
            if not later.startswith(f"{thread} "):
                continue
            if re.search(rf"pwrite64\({fd}, .*\) += \d+$", later):
                written, flushed = True, False
            elif re.search(rf"f(data)?sync\({fd}\) += 0$", later):
                flushed = True
            elif f'linkat(AT_FDCWD, "/proc/self/fd/{fd}"' in later:
                check(written and flushed, f"linked without its bytes written and flushed first: {later}")
                break
        else:
            raise Failure(f"the temporary file of {line!r} was never linked")
    check(temporaries == 2, f"{temporaries} temporary files, expected 2 (the new file, the replacement)")
    renames = [line for line in calls if "renameat" in line and '"picture.bmp"' in line]
    check(len(renames) == 1 and re.search(r" += 0$", renames[0]), f"renames onto the picture: {renames}")


def window_destroyed(session):
    """Destroying a window outright, as any X client may: the error box is dismissed as by its close box, and
    the window's end ends the program with exit code 0."""
    window = start(session)
    session.key("shift+Tab")  # the size field -> Edit1, its text selected
    session.type_text("abc")
    session.key("shift+Tab", "Return")  # Edit1 -> Next trial, pressed: the error box
    box = wait_for("the error box", lambda: session.window_titled(TITLE))
    session.xdotool("windowclose", box.id)
    wait_for("the error box to go", lambda: True if session.window_titled(TITLE) is None else None)
    check(session.program.poll() is None, f"the program ended with {session.program.returncode}")
    # The window takes input again: two Tabs from Next trial reach the size field, whose Up redraws.
    session.key("Tab", "Tab", "Up")
    expect_panel(session, COMPARISON_PANEL, comparison_panel(31), "the comparison square of side 31")
    session.xdotool("windowclose", window.id)
    code = session.wait_for_exit()
    check(code == 0, f"exit code {code}, expected 0")


def children():
    """The processes whose parent is this script (a subreaper: orphans of its descendants come here too)."""
    found = set()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == os.getpid() and fields[0] != "Z":
            found.add(int(entry))
    return found


def command_of(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            return cmdline.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
    except OSError:
        return "?"


def start_bus(session, address):
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1", f"--address={address}"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if not bus.stdout.readline().strip():
        raise Failure("dbus-daemon did not start")
    session.bus = bus
    return bus


def connected_pids(address):
    """The process ids of the connections to the bus at address."""
    def ask(method, *arguments):
        return subprocess.run(["dbus-send", f"--bus={address}", "--print-reply", "--dest=org.freedesktop.DBus",
                               "/org/freedesktop/DBus", f"org.freedesktop.DBus.{method}", *arguments],
                              capture_output=True, text=True).stdout

    pids = set()
    for name in re.findall(r'string "(:[^"]+)"', ask("ListNames")):
        reply = ask("GetConnectionUnixProcessID", f"string:{name}").split()
        if reply and reply[-1].isdigit():
            pids.add(int(reply[-1]))
    return pids


def session_bus(session):
    """Under a bare X server nothing but the program runs, nothing outlives it, and nothing is written in its
    home (no dbus-launch, no dbus-daemon, no ~/.dbus). Where a desktop session has a bus, named in
    DBUS_SESSION_BUS_ADDRESS or listening at $XDG_RUNTIME_DIR/bus, the program is on it."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1)
    home = os.path.join(session.workdir, "home")
    os.mkdir(home)
    log = os.path.join(session.workdir, "execve.log")
    before = children()
    session.start_program(environment={"HOME": home},
                          wrapper=["strace", "-f", "-qq", "-o", log, "-e", "trace=execve"])
    wait_for_window(session)
    session.key("alt+c")
    code = session.wait_for_exit()
    check(code == 0, f"exit code {code}, expected 0")
    with open(log, encoding="utf-8", errors="replace") as trace:
        run = [line for line in trace.read().splitlines() if "execve(" in line]
    check(len(run) == 1 and session.program_path in run[0], f"programs run: {run}")
    time.sleep(0.5)  # a daemon forked off at the end would show by now
    left = children() - before
    check(not left, f"left running: {[command_of(pid) for pid in left]}")
    check(not os.listdir(home), f"written in the home directory: {os.listdir(home)}")

    runtime = os.path.join(session.workdir, "runtime")
    os.mkdir(runtime, 0o700)
    for variable, address in (("DBUS_SESSION_BUS_ADDRESS", f"unix:path={session.workdir}/session-bus"),
                              ("XDG_RUNTIME_DIR", f"unix:path={runtime}/bus")):
        bus = start_bus(session, address)
        try:
            value = address if variable == "DBUS_SESSION_BUS_ADDRESS" else runtime
            session.start_program(environment={"HOME": home, variable: value})
            wait_for_window(session)
            pid = session.program.pid
            wait_for(f"the program on the bus given by {variable}",
                     lambda: True if pid in connected_pids(address) else None)
            session.key("alt+c")
            session.wait_for_exit()
        finally:
            stop_processes(bus)


CASES = {f.__name__: f for f in (save_flushes_before_naming, window_destroyed, session_bus)}


def main(argv):
    if listed_for(argv) is not None:
        return print_cases({name: [name] for name in CASES})
    if len(argv) != 3 or argv[2] not in CASES:
        print(f"usage: {argv[0]} PROGRAM {{{','.join(CASES)}}}", file=sys.stderr)
        return 2
    began = time.monotonic()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    session = XSession(argv[1])
    return run_case(argv[2], session, began, lambda: CASES[argv[2]](session))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
