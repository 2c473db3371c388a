"""A private X server with the program in it, driven as a user drives it.

XSession starts Xvfb on a display the server picks itself (-displayfd), starts
the built program there with no environment but DISPLAY (and the variables a
scenario chooses), sends real X input with xdotool (XTEST), lists the top-level
windows with xwininfo and xprop, reads the screen with xwd, and counts the
server's bells (bells.py). Every process
it starts dies with it: each is killed on close, and the kernel kills it as
well should this script die first.
"""

import codecs
import ctypes
import os
import re
import resource
import shutil
import signal
import struct
import subprocess
import tempfile
import time

from pictures import Picture
from bells import BellCounter

SCREEN = (1280, 1024)
PR_SET_PDEATHSIG = 1


def _die_with_parent():
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class Failure(Exception):
    """A check failed; the message says what was seen and what was expected."""


class Skip(Exception):
    """The case cannot run here; the message says why. Nothing was judged."""


# The exit status of a case that skipped itself (CTest's SKIP_RETURN_CODE for every case).
SKIPPED = 77


def stop_processes(*processes):
    """Ends each process that still runs: terminated, and killed when it has not ended 3 s later."""
    for process in processes:
        if process is None or process.poll() is not None:
            continue
        process.terminate()
        try:
            process.wait(3)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def start_session_bus(env):
    """A private session bus (dbus-daemon) in that environment, dying with this script: (process, address)."""
    read_end, write_end = os.pipe()
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"], env=env,
                           pass_fds=[write_end], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, preexec_fn=_die_with_parent)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        address = pipe.readline().strip()
    if not address:
        stop_processes(bus)
        raise Failure("the session bus did not start")
    return bus, address


def run_case(case, session, began, checks):
    """Runs one case's checks in the session, then closes it. Prints "passed: CASE in N s" (N since
    began), "skipped: CASE: why", or "FAILED: CASE: what" and the program's output. Returns the exit
    status: 0, SKIPPED or 1."""
    try:
        checks()
    except Skip as reason:
        print(f"skipped: {case}: {reason}")
        return SKIPPED
    except Failure as failure:
        print(f"FAILED: {case}: {failure}")
        print(f"program output:\n{session.program_output()}")
        return 1
    finally:
        session.close()
    print(f"passed: {case} in {time.monotonic() - began:.1f} s")
    return 0


def read_log(path):
    """A process's log as written so far: empty before the process has made it."""
    if not os.path.exists(path):
        return ""
    with open(path, "rb") as log:
        return log.read().decode("utf-8", "replace")


def wait_for(what, probe, timeout=5.0, interval=0.05):
    """Calls probe until it returns something other than None; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result is not None:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class Window:
    def __init__(self, wid, title, wm_class, x, y, width, height):
        self.id = wid
        self.title = title
        self.wm_class = wm_class
        self.x, self.y, self.width, self.height = x, y, width, height

    def __repr__(self):
        return f"<window {self.id} {self.title!r} {self.width}x{self.height}+{self.x}+{self.y}>"


class XSession:
    def __init__(self, program, screen=SCREEN):
        self.program_path = os.path.abspath(program)
        self.workdir = tempfile.mkdtemp(prefix="sizematch-e2e-")
        self.server = None
        self.program = None
        self.program_log = os.path.join(self.workdir, "program.log")
        self.bells = None
        self.screen = screen
        self._start_server(screen)
        self.bells = BellCounter(self.display)

    # Processes

    def _start_server(self, screen):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{screen[0]}x{screen[1]}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=_die_with_parent)
        os.close(write_end)
        # The server writes its display number once it accepts connections.
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.display = f":{number}"
        # The C locale makes xprop escape every byte above ASCII, whatever the caller's locale.
        self.tool_env = dict(os.environ, DISPLAY=self.display, LC_ALL="C")

    def start_program(self, arguments=(), environment=None, file_size_limit=None, wrapper=()):
        """Starts the program as a user would: by default no arguments and nothing in the environment but
        DISPLAY. A scenario may add arguments, variables, a limit on the size of the files it writes, and a
        command that runs the program (strace, say)."""
        env = dict(environment or {}, DISPLAY=self.display)

        def prepare():
            _die_with_parent()
            if file_size_limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))

        with open(self.program_log, "ab") as log:
            self.program = subprocess.Popen([*wrapper, self.program_path, *arguments], env=env, cwd=self.workdir,
                                            stdin=subprocess.DEVNULL, stdout=log, stderr=log, preexec_fn=prepare)
        return self.program

    def stop_program(self):
        """Ends the running program and waits until its windows are gone."""
        self.program.terminate()
        self.program.wait(5)
        self.program = None
        wait_for("the program's windows to go", lambda: True if not self.windows() else None)

    def program_output(self):
        return read_log(self.program_log)

    def wait_for_exit(self, timeout=5.0):
        try:
            return self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program still runs {timeout} s later") from None

    def close(self):
        if self.bells is not None:
            self.bells.close()
        stop_processes(self.program, self.server)
        shutil.rmtree(self.workdir, ignore_errors=True)

    # Tools

    def tool(self, *command):
        return subprocess.run(command, env=self.tool_env, check=True, capture_output=True).stdout

    def xdotool(self, *arguments):
        self.tool("xdotool", *[str(a) for a in arguments])

    def key(self, *keys):
        self.xdotool("key", "--delay", 30, *keys)

    def type_text(self, text):
        self.xdotool("type", "--delay", 30, text)

    def click(self, x, y):
        self.xdotool("mousemove", "--sync", x, y, "click", 1)

    def hold(self, x, y, seconds):
        """Presses the left button at (x, y), holds it still, releases it there: one xdotool run."""
        self.xdotool("mousemove", "--sync", x, y, "mousedown", 1, "sleep", seconds, "mouseup", 1)

    def set_keyboard_layout(self, *arguments):
        self.tool("setxkbmap", *arguments)

    def load_resources(self, text):
        """Loads X resources (for example Xft.dpi) as a desktop session does."""
        subprocess.run(["xrdb", "-nocpp", "-load", "-"], input=text.encode(), env=self.tool_env, check=True,
                       capture_output=True)

    # Windows

    def windows(self):
        """The viewable top-level windows, in stacking order from the bottom."""
        tree = self.tool("xwininfo", "-root", "-children").decode("utf-8", "replace")
        found = []
        for wid in re.findall(r"^\s+(0x[0-9a-f]+)\s", tree, re.MULTILINE):
            try:
                info = self.tool("xwininfo", "-id", wid).decode("utf-8", "replace")
                props = self.tool("xprop", "-id", wid, "-notype", "_NET_WM_NAME", "WM_CLASS")
            except subprocess.CalledProcessError:
                continue  # gone in the meantime
            if "Map State: IsViewable" not in info:
                continue

            def number(label):
                return int(re.search(label + r":\s+(-?\d+)", info).group(1))

            title = re.search(rb'_NET_WM_NAME = "(.*)"', props)
            wm_class = re.search(rb'WM_CLASS = "(.*)", "(.*)"', props)
            found.append(Window(wid, codecs.escape_decode(title.group(1))[0].decode("utf-8") if title else None,
                                tuple(part.decode() for part in wm_class.groups()) if wm_class else None, number("Absolute upper-left X"),
                                number("Absolute upper-left Y"), number("Width"), number("Height")))
        return found

    def text_property(self, window, name):
        """A window's text property: its text, "" where it is set but empty, None where it is not set. The
        bytes are read as the property's type says: STRING as Latin-1, any other type as UTF-8."""
        shown = self.tool("xprop", "-id", window.id, name)
        text = re.search(rb'\((\w+)\) = "(.*)"', shown)
        if text:
            return codecs.escape_decode(text.group(2))[0].decode("latin-1" if text.group(1) == b"STRING" else "utf-8")
        return None if b"not found" in shown else ""

    def window_titled(self, title):
        for window in self.windows():
            if window.title == title:
                return window
        return None

    # Screen

    def grab(self, left, top, width, height):
        """The screen's pixels in a rectangle, as the X server holds them."""
        dump = subprocess.run(["xwd", "-root", "-silent"], env=self.tool_env, check=True,
                              capture_output=True).stdout
        return _crop_xwd(dump, left, top, width, height)

    def grab_window(self, window):
        """A window's own pixels, as the X server holds them for it (None once it is gone)."""
        shown = subprocess.run(["xwd", "-id", window.id, "-silent"], env=self.tool_env, capture_output=True)
        if shown.returncode != 0:
            return None
        return _crop_xwd(shown.stdout, 0, 0, window.width, window.height)


def _crop_xwd(dump, left, top, width, height):
    fields = struct.unpack(">25I", dump[:100])
    header_size, pixmap_format = fields[0], fields[2]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks, colours = fields[14:17], fields[19]
    if pixmap_format != 2:
        raise Failure(f"xwd gave pixmap format {pixmap_format}, not ZPixmap")
    # Pixels are packed at bits_per_pixel (24 on Xvfb's depth-24 screen); lines may be padded beyond that.
    pixel_bytes = bits_per_pixel // 8
    if pixel_bytes not in (3, 4):
        raise Failure(f"unexpected xwd pixel layout: {bits_per_pixel} bits, {bytes_per_line} bytes a line")
    offsets = []
    for mask in masks:
        shift = mask.bit_length() - 8
        offsets.append(shift // 8 if byte_order == 0 else pixel_bytes - 1 - shift // 8)
    first = header_size + 12 * colours
    planes = [bytearray(), bytearray(), bytearray()]
    for y in range(top, top + height):
        start = first + y * bytes_per_line + left * pixel_bytes
        row = dump[start:start + width * pixel_bytes]
        for plane, offset in zip(planes, offsets):
            plane += row[offset::pixel_bytes]
    return Picture(width, height, planes)
