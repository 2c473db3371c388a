"""A private KWin with the program on it.

KWinSession starts KWin's Wayland compositor on its X11 windowed backend inside
a private Xvfb, one X window per output, placed side by side, so that the
outputs' pixels are read back with xwd; with its own session bus (KWin and its
output tool kscreen-doctor talk over it), its own runtime directory, socket and
home. It sets the outputs' scales with kscreen-doctor, before or while the
program runs, and sends the program's window to another output with a KWin
script loaded over the bus. Outputs are picked by name: KWin's X11 backend
names them X11-0, X11-1, ... in the order of their X windows, while
kscreen-doctor lists them in an order that differs between Plasma releases
(6.7 lists the last first). KWin runs from a copy of kwin_wayland: the
installed file carries a capability that some containers refuse to execute.
Every process it starts dies with it, as in XSession.
"""

import os
import re
import shutil
import subprocess
import tempfile
import time

from xsession import Failure, XSession, _die_with_parent, read_log, start_session_bus, stop_processes, wait_for

# KWin 6 names windows and outputs as objects, KWin 5 by number, in the order of its outputs.
PROGRAM_WINDOWS = """
const windows = (workspace.windowList ? workspace.windowList() : workspace.clientList())
    .filter(window => window.resourceClass == "sizematch" && window.normalWindow);
"""
MOVE_SCRIPT = PROGRAM_WINDOWS + """
const target = workspace.screens ? workspace.screens.find(screen => screen.name == "NAME") : NUMBER;
for (const window of windows)
    workspace.sendClientToScreen(window, target);
"""
RESIZE_SCRIPT = PROGRAM_WINDOWS + """
for (const window of windows) {
    const box = window.frameGeometry;
    window.frameGeometry = {x: box.x, y: box.y, width: WIDTH, height: HEIGHT};
}
"""
REPORT_SCRIPT = PROGRAM_WINDOWS + """
if (windows.length == 0)
    print("TAG none");
for (const window of windows) {
    const box = window.clientGeometry || window.frameGeometry;
    print("TAG", box.x, box.y, box.width, box.height);
}
"""


class NoReport(Failure):
    """KWin did not answer the harness's question about the window."""


class KWinSession:
    def __init__(self, program, output_count, size=(1920, 1080)):
        """output_count outputs of size (width, height) screen pixels each, at scale 1 to begin with."""
        self.program_path = os.path.abspath(program)
        self.size = size
        self.workdir = tempfile.mkdtemp(prefix="sizematch-kwin-")
        self.runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.socket = "sizematch-wayland"
        self.env = {"XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": self.socket}
        self.program = self.compositor = self.bus = None
        self.program_log = os.path.join(self.workdir, "program.log")
        self.compositor_log = os.path.join(self.workdir, "kwin.log")
        self.scripts = 0
        self.x_server = XSession(self.program_path, screen=(size[0] * output_count, size[1]))
        # What KWin, its bus and its tools share: the socket, a home of their own, Qt on Wayland.
        self.session_env = dict(self.env, HOME=self.workdir, PATH=os.environ.get("PATH", "/usr/bin:/bin"),
                                QT_QPA_PLATFORM="wayland", LC_ALL="C.UTF-8")
        self.bus, self.session_env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(self.session_env)
        kwin = os.path.join(self.workdir, "kwin", "kwin_wayland")  # KWin checks its own name
        os.mkdir(os.path.dirname(kwin))
        shutil.copy(shutil.which("kwin_wayland") or "/usr/bin/kwin_wayland", kwin)
        command = [kwin, "--x11-display", self.x_server.display, f"--output-count={output_count}",
                   f"--width={size[0]}", f"--height={size[1]}", f"--socket={self.socket}", "--no-lockscreen",
                   "--no-global-shortcuts"]
        # QPainter compositing: the outputs' pixels go to their X windows as they are.
        with open(self.compositor_log, "wb") as log:
            self.compositor = subprocess.Popen(command, env=dict(self.session_env, KWIN_COMPOSE="Q"),
                                               cwd=self.workdir, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                               preexec_fn=_die_with_parent)
        wait_for("the compositor's socket", self._socket_ready, timeout=20.0)
        self.outputs = wait_for("KWin's outputs", self._output_names, timeout=20.0)
        self._place_output_windows(output_count)

    def _socket_ready(self):
        if self.compositor.poll() is not None:
            raise Failure(f"kwin_wayland ended with {self.compositor.returncode}:\n{read_log(self.compositor_log)}")
        return True if os.path.exists(os.path.join(self.runtime, self.socket)) else None

    def kscreen_doctor(self, *arguments):
        result = subprocess.run(["kscreen-doctor", *arguments], env=self.session_env, capture_output=True,
                                timeout=30)
        if result.returncode != 0:
            raise Failure(f"kscreen-doctor {' '.join(arguments)} failed:\n{result.stderr.decode(errors='replace')}")
        return re.sub(r"\x1b\[[0-9;]*m", "", result.stdout.decode(errors="replace"))

    def _output_names(self):
        """The outputs' names in the order of their X windows."""
        names = re.findall(r"^Output: \d+ (\S+)", self.kscreen_doctor("-o"), re.MULTILINE)
        numbered = [re.fullmatch(r"X11-(\d+)", name) for name in names]
        if not all(numbered):
            raise Failure(f"precondition: KWin's outputs are not those of its X11 backend: {names}")
        return sorted(names, key=lambda name: int(name.split("-")[1])) or None

    def _place_output_windows(self, count):
        """KWin opens its output windows at the top left of the X screen: side by side, in the order of
        its outputs, as KWin lays the outputs out."""
        tree = self.x_server.tool("xwininfo", "-root", "-children").decode("utf-8", "replace")
        windows = re.findall(r"^\s+(0x[0-9a-f]+) \"KDE Wayland Compositor", tree, re.MULTILINE)
        if len(windows) != count:
            raise Failure(f"KWin opened {len(windows)} output windows, expected {count}")
        # Created in the order of the outputs; X lists children from the bottom of the stack up.
        for number, window in enumerate(sorted(windows, key=lambda wid: int(wid, 16))):
            self.x_server.xdotool("windowmove", "--sync", window, number * self.size[0], 0)

    def set_scales(self, scales):
        """Each output at its scale, side by side from the left in the order of the outputs."""
        arguments, left = [], 0
        for name, scale in zip(self.outputs, scales):
            arguments += [f"output.{name}.scale.{scale}", f"output.{name}.position.{left},0"]
            left += round(self.size[0] / scale)
        self.kscreen_doctor(*arguments)

    def send_window_to(self, output):
        """Sends the program's window to an output (its number in self.outputs) with a KWin script."""
        self._run_script(MOVE_SCRIPT.replace("NAME", self.outputs[output]).replace("NUMBER", str(output)))

    def resize_window(self, width, height):
        """Resizes the program's window as KWin resizes a window, in KWin's units, with a KWin script."""
        self._run_script(RESIZE_SCRIPT.replace("WIDTH", str(width)).replace("HEIGHT", str(height)))

    def window_frame(self):
        """The client area of the program's main window as KWin places it, in KWin's units: (x, y, width, height).
        A window that KWin does not list at the moment (the program shows it again after a move, say) is
        asked for again."""
        deadline = time.monotonic() + 20.0
        while True:
            tag = f"sizematch-frame-{self.scripts + 1}"
            self._run_script(REPORT_SCRIPT.replace("TAG", tag))

            def reported():
                found = re.search(tag + r" (none|(-?[\d.]+) (-?[\d.]+) ([\d.]+) ([\d.]+))",
                                  read_log(self.compositor_log))
                return found

            try:
                found = wait_for("KWin's report of the window", reported, timeout=5.0)
            except Failure as failure:
                raise NoReport(f"precondition not met, nothing of the program judged: KWin's script gave no "
                               f"report of the window ({failure})") from None
            if found.group(1) != "none":
                return tuple(round(float(value)) for value in found.groups()[1:])
            if time.monotonic() > deadline:
                raise NoReport("KWin has listed no window of the program for 20 s")
            time.sleep(0.2)

    def _run_script(self, text):
        self.scripts += 1
        name = f"sizematch_script_{self.scripts}"
        path = os.path.join(self.workdir, name + ".js")
        with open(path, "w") as script:
            script.write(text)
        for method, *arguments in (("loadScript", f"string:{path}", f"string:{name}"), ("start",),
                                   ("unloadScript", f"string:{name}")):
            subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin", "/Scripting",
                            f"org.kde.kwin.Scripting.{method}", *arguments], env=self.session_env, check=True,
                           capture_output=True, timeout=10)

    def start_program(self, desktop=None):
        """Starts the program as a Wayland desktop starts it: its session's variables, no arguments."""
        with open(self.program_log, "wb") as log:
            self.program = subprocess.Popen([self.program_path],
                                            env=dict(self.env, XDG_SESSION_TYPE="wayland", **(desktop or {})),
                                            cwd=self.workdir, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                            preexec_fn=_die_with_parent)
        return self.program

    def stop_program(self):
        stop_processes(self.program)
        self.program = None

    def screenshot(self):
        """Every output side by side, in screen pixels."""
        width, height = self.size[0] * len(self.outputs), self.size[1]
        return self.x_server.grab(0, 0, width, height)

    def program_output(self):
        return read_log(self.program_log)

    def close(self):
        stop_processes(self.program, self.compositor, self.bus)
        self.x_server.close()
        shutil.rmtree(self.workdir, ignore_errors=True)
