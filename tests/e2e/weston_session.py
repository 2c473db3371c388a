"""A private Weston compositor with the program on it.

WestonSession starts Weston with the pixman renderer on its own socket in its
own runtime directory: one output on the headless backend, or several outputs
of their own scales on the X11 backend inside a private Xvfb (the headless
backend has one output only), with the pointer on the last output, where the
compositor then opens new windows. The compositor learns where the pointer is
only from the X server's crossing events: the pointer is taken off every
output's window and then into the last one's, wherever the X server started it. It starts the built program there with
nothing in the environment but what a Wayland session gives, and reads the
compositor's outputs, side by side, through its screenshot protocol
(weston-screenshooter, which needs --debug). With a stalled first connection,
the socket the program is given accepts its first connection and never
answers on it; only then does the compositor's own socket take its name, so
that later connections reach the compositor. With the first connection only,
that socket passes its first connection on to the compositor and is gone
then, so that later connections find no compositor. Every process it starts
dies with it, as in XSession.
"""

import glob
import os
import select
import shutil
import socket
import subprocess
import tempfile
import threading

from pictures import read_png
from xsession import Failure, XSession, _die_with_parent, read_log, stop_processes, wait_for


class WestonSession:
    def __init__(self, program, outputs, stall_first_connection=False, first_connection_only=False):
        """outputs: (width, height, scale) of each output, its size in the compositor's units:
        the screen has scale times as many pixels each way."""
        self.program_path = os.path.abspath(program)
        self.workdir = tempfile.mkdtemp(prefix="sizematch-weston-")
        self.runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.socket = "sizematch-wayland"
        self.env = {"XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": self.socket}
        self.stalled = None
        self.stall = None
        self.relayed = [0, 0]  # bytes passed on to the compositor and back, on the first connection only
        compositor_socket = self.socket
        if stall_first_connection or first_connection_only:
            compositor_socket = "sizematch-weston"
            self.stall = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            self.stall.bind(os.path.join(self.runtime, self.socket))
            self.stall.listen()
            first = self._stall_first if stall_first_connection else self._relay_first
            threading.Thread(target=first, args=(compositor_socket,), daemon=True).start()
        self.program = None
        self.compositor = None
        self.x_server = None
        self.program_log = os.path.join(self.workdir, "program.log")
        self.compositor_log = os.path.join(self.workdir, "weston.log")
        command = ["weston", "--use-pixman", f"--socket={compositor_socket}", "--idle-time=0", "--debug"]
        compositor_env = dict(self.env, PATH=os.environ.get("PATH", "/usr/bin:/bin"))
        if len(outputs) == 1:
            width, height, scale = outputs[0]
            command += ["--backend=headless-backend.so", f"--width={width}", f"--height={height}",
                        f"--scale={scale}", "--no-config"]
        else:
            self.x_server = XSession(self.program_path)
            config = os.path.join(self.workdir, "weston.ini")
            with open(config, "w") as ini:
                for number, (width, height, scale) in enumerate(outputs, 1):
                    ini.write(f"[output]\nname=X{number}\nmode={width}x{height}\nscale={scale}\n")
            command += ["--backend=x11-backend.so", f"--output-count={len(outputs)}", f"--config={config}"]
            compositor_env["DISPLAY"] = self.x_server.display
        with open(self.compositor_log, "wb") as log:
            self.compositor = subprocess.Popen(command, env=compositor_env, cwd=self.workdir,
                                               stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                               preexec_fn=_die_with_parent)
        wait_for("the compositor's socket", lambda: self._socket_ready(compositor_socket), timeout=10.0)
        if self.x_server:
            self._point_at_last_output([(width * scale, height * scale) for width, height, scale in outputs])

    def _point_at_last_output(self, sizes):
        """Puts the compositor's pointer on the last output. The outputs' X windows all stand at the
        top left: the pointer leaves them all below the tallest, then enters the last one right of
        all the others, so that the compositor gets an enter event with its place on that output
        (a pointer that is moved within an output's window without entering it moves the
        compositor's pointer by the difference only, from wherever the compositor thought it was)."""
        titles = [f"Weston Compositor - X{number}" for number in range(1, len(sizes) + 1)]

        def mapped():
            tree = self.x_server.tool("xwininfo", "-root", "-tree").decode("utf-8", "replace")
            return True if all(f'"{title}"' in tree for title in titles) else None

        wait_for("the outputs' X windows", mapped, timeout=10.0)
        screen_width, screen_height = self.x_server.screen
        beside = max(width for width, _ in sizes[:-1]) + 20
        below = max(height for _, height in sizes) + 20
        last_width, _ = sizes[-1]
        if beside >= min(last_width, screen_width) or below >= screen_height:
            raise Failure(f"precondition: the X screen {screen_width} x {screen_height} has no point on the last "
                          f"output alone and none off every output (outputs {sizes})")
        self.x_server.xdotool("mousemove", "--sync", beside, below)
        self.x_server.xdotool("mousemove", "--sync", beside, 20)

    def _socket_ready(self, name):
        if self.compositor.poll() is not None:
            raise Failure(f"weston ended with {self.compositor.returncode}:\n{read_log(self.compositor_log)}")
        return True if os.path.exists(os.path.join(self.runtime, name)) else None

    def _stall_first(self, compositor_socket):
        """Accepts one connection and keeps it open unanswered; then the compositor's socket takes
        over the name."""
        try:
            self.stalled, _ = self.stall.accept()
        except OSError:
            return  # closed before anyone connected
        os.rename(os.path.join(self.runtime, compositor_socket), os.path.join(self.runtime, self.socket))

    def _relay_first(self, compositor_socket):
        """Accepts one connection, takes the name away from later ones, and passes the connection's
        bytes on to the compositor and back until either side closes it (the program's query sends
        no file descriptors, and the compositor sends it none)."""
        try:
            self.stalled, _ = self.stall.accept()
        except OSError:
            return  # closed before anyone connected
        os.unlink(os.path.join(self.runtime, self.socket))
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as compositor:
            compositor.connect(os.path.join(self.runtime, compositor_socket))
            ends = {self.stalled: (compositor, 0), compositor: (self.stalled, 1)}
            while True:
                try:
                    ready, _, _ = select.select(list(ends), [], [])
                    for end in ready:
                        data = end.recv(65536)
                        if not data:
                            return
                        other, direction = ends[end]
                        other.sendall(data)
                        self.relayed[direction] += len(data)
                except OSError:
                    return  # closed by close()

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

    def program_output(self):
        return read_log(self.program_log)

    def close(self):
        stop_processes(self.program, self.compositor)
        if self.stall is not None:
            self.stall.shutdown(socket.SHUT_RDWR)  # wakes the waiting accept
            self.stall.close()
        if self.stalled is not None:
            self.stalled.close()
        if self.x_server:
            self.x_server.close()
        shutil.rmtree(self.workdir, ignore_errors=True)
