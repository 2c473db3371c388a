"""A private headless Weston compositor with the program on it.

WestonSession starts Weston with its headless backend and the pixman renderer
at a given output scale, on its own socket in its own runtime directory, starts
the built program there with nothing in the environment but what a Wayland
session gives, and reads the compositor's output through its screenshot
protocol (weston-screenshooter, which needs --debug). Every process it starts
dies with it, as in XSession.
"""

import glob
import os
import shutil
import subprocess
import tempfile
import time

from pictures import read_png
from xsession import Failure, _die_with_parent, wait_for


class WestonSession:
    def __init__(self, program, scale, size=(1280, 1024)):
        self.program_path = os.path.abspath(program)
        self.scale = scale
        self.workdir = tempfile.mkdtemp(prefix="sizematch-weston-")
        self.runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.socket = "sizematch-wayland"
        self.env = {"XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": self.socket}
        self.program = None
        self.program_log = os.path.join(self.workdir, "program.log")
        self.compositor_log = os.path.join(self.workdir, "weston.log")
        with open(self.compositor_log, "wb") as log:
            # The size is the output's in the compositor's units: the screen has scale times as many pixels.
            self.compositor = subprocess.Popen(
                ["weston", "--backend=headless-backend.so", "--use-pixman", f"--width={size[0]}",
                 f"--height={size[1]}", f"--scale={scale}", f"--socket={self.socket}", "--idle-time=0", "--debug",
                 "--no-config"],
                env=dict(self.env, PATH=os.environ.get("PATH", "/usr/bin:/bin")), cwd=self.workdir,
                stdin=subprocess.DEVNULL, stdout=log, stderr=log, preexec_fn=_die_with_parent)
        wait_for("the compositor's socket", self._socket_ready, timeout=10.0)

    def _socket_ready(self):
        if self.compositor.poll() is not None:
            raise Failure(f"weston ended with {self.compositor.returncode}:\n{self.log(self.compositor_log)}")
        return True if os.path.exists(os.path.join(self.runtime, self.socket)) else None

    def start_program(self, desktop=None):
        """Starts the program as a Wayland desktop starts it: its session's variables and those
        the desktop adds, no arguments."""
        with open(self.program_log, "wb") as log:
            self.program = subprocess.Popen([self.program_path],
                                            env=dict(self.env, XDG_SESSION_TYPE="wayland", **(desktop or {})),
                                            cwd=self.workdir, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                            preexec_fn=_die_with_parent)
        return self.program

    def screenshot(self):
        """The compositor's whole output, in screen pixels."""
        shots = os.path.join(self.workdir, "shots")
        os.makedirs(shots, exist_ok=True)
        subprocess.run(["weston-screenshooter"], env=self.env, cwd=shots, check=True, capture_output=True,
                       timeout=10)
        files = glob.glob(os.path.join(shots, "*.png"))
        if len(files) != 1:
            raise Failure(f"weston-screenshooter wrote {len(files)} pictures")
        with open(files[0], "rb") as picture:
            data = picture.read()
        os.remove(files[0])
        return read_png(data)

    @staticmethod
    def log(path):
        with open(path, "rb") as log:
            return log.read().decode("utf-8", "replace")

    def close(self):
        for process in (self.program, self.compositor):
            if process is None or process.poll() is not None:
                continue
            process.terminate()
            try:
                process.wait(3)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        shutil.rmtree(self.workdir, ignore_errors=True)
