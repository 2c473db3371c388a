"""A private GNOME compositor (mutter) with the program on it.

MutterSession starts headless mutter (`mutter --headless --virtual-monitor`)
with its own session bus, runtime directory, socket, home and settings, and a
PipeWire daemon with its session manager (WirePlumber) for mutter's screen
casts. Mutter's fractional scales are switched on in its settings (the
experimental feature GNOME's display settings offer them with), read from a
settings file of the session's own (GSettings' keyfile backend). The monitors'
scales are set through mutter's display configuration
(org.gnome.Mutter.DisplayConfig ApplyMonitorsConfig, as GNOME's display
settings set them), the monitors are read back in screen pixels, one PipeWire
frame of a screen cast each (org.gnome.Mutter.ScreenCast RecordMonitor, taken
by GStreamer), and keys are pressed through its remote desktop interface: the
D-Bus side is mutter_probe's. Every process it starts dies with it, as in
XSession.
"""

import os
import shutil
import subprocess
import tempfile

from pictures import Picture
from xsession import Failure, Skip, _die_with_parent, read_log, start_session_bus, stop_processes, wait_for

# X keysyms.
SUPER, SHIFT, LEFT, RIGHT = 0xFFEB, 0xFFE1, 0xFF51, 0xFF53
TOOLS = ("mutter", "pipewire", "wireplumber", "gst-launch-1.0", "dbus-daemon")


class Monitor:
    def __init__(self, connector, mode, width, height, scales):
        self.connector, self.mode, self.width, self.height, self.scales = connector, mode, width, height, scales

    def offered(self, scale):
        """The scale as mutter offers it for the current mode (its own float), or None."""
        for offer in self.scales:
            if abs(offer - scale) < 1e-3:
                return offer
        return None


class MutterSession:
    def __init__(self, program, probe, monitors):
        """monitors: (width, height) of each virtual monitor in screen pixels."""
        missing = [tool for tool in TOOLS if not shutil.which(tool)]
        if missing:
            raise Failure(f"precondition: {', '.join(missing)} not installed (scripts/packages-test.txt)")
        help_text = subprocess.run(["mutter", "--help"], capture_output=True, text=True, timeout=30).stdout
        if "--headless" not in help_text or "--virtual-monitor" not in help_text:
            raise Skip(f"this release's mutter has no headless virtual monitors ({self.version()})")
        self.program_path = os.path.abspath(program)
        self.probe = os.path.abspath(probe)
        self.workdir = tempfile.mkdtemp(prefix="sizematch-mutter-")
        self.runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.socket = "sizematch-wayland"
        self.env = {"XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": self.socket}
        self.program = self.compositor = self.bus = self.pipewire = self.session_manager = None
        self.program_log = os.path.join(self.workdir, "program.log")
        self.compositor_log = os.path.join(self.workdir, "mutter.log")
        self.shots = 0
        config = os.path.join(self.workdir, "config")
        self._write_settings(config)
        self.session_env = dict(self.env, HOME=self.workdir, PATH=os.environ.get("PATH", "/usr/bin:/bin"),
                                XDG_CONFIG_HOME=config, GSETTINGS_BACKEND="keyfile", LC_ALL="C.UTF-8")
        self.bus, self.session_env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(self.session_env)
        self.pipewire = self._start(["pipewire"], "pipewire.log")
        wait_for("PipeWire's socket", lambda: True if os.path.exists(os.path.join(self.runtime, "pipewire-0"))
                 else None, timeout=10.0)
        self.session_manager = self._start(["wireplumber"], "wireplumber.log")
        command = ["mutter", "--headless", "--no-x11", f"--wayland-display={self.socket}"]
        for width, height in monitors:
            command += ["--virtual-monitor", f"{width}x{height}"]
        self.compositor = self._start(command, "mutter.log")
        wait_for("the compositor's socket", self._socket_ready, timeout=20.0)
        self.monitors = wait_for("mutter's display configuration", self._answering, timeout=20.0)
        if len(self.monitors) != len(monitors):
            raise Failure(f"precondition: mutter has {len(self.monitors)} monitors, {len(monitors)} were asked for")

    @staticmethod
    def version():
        if not shutil.which("mutter"):
            return "mutter not installed"
        result = subprocess.run(["mutter", "--version"], capture_output=True, text=True, timeout=30)
        return result.stdout.strip() or "mutter of unknown version"

    @staticmethod
    def _write_settings(config):
        """Mutter's fractional scales, where this mutter has them as an experimental feature."""
        directory = os.path.join(config, "glib-2.0", "settings")
        os.makedirs(directory)
        flags = subprocess.run(["gsettings", "range", "org.gnome.mutter", "experimental-features"],
                               capture_output=True, text=True, timeout=30).stdout
        with open(os.path.join(directory, "keyfile"), "w") as keyfile:
            if "'scale-monitor-framebuffer'" in flags:
                keyfile.write("[org/gnome/mutter]\nexperimental-features=['scale-monitor-framebuffer']\n")

    def _start(self, command, log_name):
        with open(os.path.join(self.workdir, log_name), "wb") as log:
            return subprocess.Popen(command, env=self.session_env, cwd=self.workdir, stdin=subprocess.DEVNULL,
                                    stdout=log, stderr=log, preexec_fn=_die_with_parent)

    def _socket_ready(self):
        if self.compositor.poll() is not None:
            raise Failure(f"mutter ended with {self.compositor.returncode}:\n{read_log(self.compositor_log)}")
        return True if os.path.exists(os.path.join(self.runtime, self.socket)) else None

    def _answering(self):
        result = subprocess.run([self.probe, "state"], env=self.session_env, capture_output=True, text=True,
                                timeout=30)
        return self._monitors(result.stdout) if result.returncode == 0 else None

    def _run_probe(self, *arguments):
        result = subprocess.run([self.probe, *arguments], env=self.session_env, capture_output=True, text=True,
                                timeout=30)
        if result.returncode != 0:
            raise Failure(f"mutter_probe {' '.join(arguments)} failed: {result.stderr.strip()}")
        return result.stdout

    @staticmethod
    def _monitors(state):
        monitors = []
        for line in state.splitlines():
            words = line.split()
            if words[0] == "monitor":
                monitors.append(Monitor(words[1], words[2], int(words[3]), int(words[4]),
                                        [float(scale) for scale in words[5].split(",")]))
        return monitors

    def layout(self):
        """(layout mode, whether it may be changed), and the logical monitors: (x, y, scale, connector)."""
        state = self._run_probe("state")
        layout, logical = None, []
        for line in state.splitlines():
            words = line.split()
            if words[0] == "layout":
                layout = (int(words[1]), words[2] == "1")
            elif words[0] == "logical":
                logical.append((int(words[1]), int(words[2]), float(words[3]), words[4]))
        return layout, logical

    def set_scales(self, scales):
        """Each monitor at its scale (as mutter offers it), side by side from the left in the order of the
        monitors, the first one primary, in mutter's logical layout where it can be chosen. Returns the
        scales as mutter took them."""
        (mode, changeable), _ = self.layout()
        arguments, taken, left = ["1" if changeable else "-"], [], 0
        for monitor, scale in zip(self.monitors, scales):
            offer = monitor.offered(scale)
            if offer is None:
                raise Failure(f"precondition: mutter offers {monitor.connector} ({monitor.width} x {monitor.height}) "
                              f"the scales {monitor.scales}, not {scale}")
            arguments.append(f"{monitor.connector}:{left}:0:{offer!r}")
            taken.append(offer)
            # In the logical layout a monitor's width is its width in logical pixels.
            left += round(monitor.width / offer) if changeable or mode == 1 else monitor.width
        self._run_probe("apply", *arguments)
        _, logical = self.layout()
        shown = [scale for _, _, scale, _ in logical]
        if any(abs(a - b) > 1e-6 for a, b in zip(shown, taken)) or len(shown) != len(taken):
            raise Failure(f"precondition: mutter shows the scales {shown} after being given {taken}")
        return taken

    def start_program(self, desktop=None, wrapper=(), executable=None):
        """Starts the program (or another executable) as GNOME starts it: its session's variables (the bus
        among them), no arguments; a command that runs it (taskset, say) may be given."""
        env = dict(self.env, XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="GNOME",
                   DBUS_SESSION_BUS_ADDRESS=self.session_env["DBUS_SESSION_BUS_ADDRESS"])
        env.update(desktop or {})
        with open(self.program_log, "wb") as log:
            self.program = subprocess.Popen([*wrapper, os.path.abspath(executable or self.program_path)], env=env, cwd=self.workdir,
                                            stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                            preexec_fn=_die_with_parent)
        return self.program

    def stop_program(self):
        stop_processes(self.program)
        self.program = None

    def press_keys(self, *keysyms):
        """Presses the keys in order and releases them in reverse, on mutter's own keyboard."""
        self._run_probe("keys", *(f"{keysym:x}" for keysym in keysyms))

    def monitor_frame(self, monitor):
        """One frame of a monitor's screen cast, in screen pixels."""
        self.shots += 1
        path = os.path.join(self.workdir, f"frame-{self.shots}.rgb")
        cast = subprocess.Popen([self.probe, "record", monitor.connector], env=self.session_env,
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                preexec_fn=_die_with_parent)
        try:
            line = cast.stdout.readline().decode()
            if not line.startswith("node "):
                cast.stdin.close()
                raise Failure(f"mutter's screen cast of {monitor.connector} did not start: "
                              f"{cast.stderr.read().decode().strip()}")
            node = line.split()[1]
            taken = subprocess.run(["gst-launch-1.0", "-q", "pipewiresrc", f"path={node}", "num-buffers=1", "!",
                                    "videoconvert", "dither=none", "!", "video/x-raw,format=RGB", "!", "filesink",
                                    f"location={path}"], env=self.session_env, capture_output=True,
                                   timeout=30)
            if taken.returncode != 0 or not os.path.exists(path):
                raise Failure(f"no frame of {monitor.connector}'s screen cast: "
                              f"{(taken.stderr or taken.stdout).decode(errors='replace').strip()}")
        finally:
            if not cast.stdin.closed:
                cast.stdin.close()
            cast.wait(10)
        with open(path, "rb") as picture:
            data = picture.read()
        os.remove(path)
        # Rows of packed RGB; each row's length is a multiple of 4 at the monitors' widths used here.
        if len(data) != monitor.width * monitor.height * 3:
            raise Failure(f"the screen cast's frame of {monitor.connector} has {len(data)} bytes, not the "
                          f"{monitor.width} x {monitor.height} RGB pixels of its mode")
        return Picture(monitor.width, monitor.height, [data[channel::3] for channel in range(3)])

    def screenshot(self):
        """Every monitor side by side in their order, top-aligned, in screen pixels."""
        frames = [self.monitor_frame(monitor) for monitor in self.monitors]
        width, height = sum(frame.width for frame in frames), max(frame.height for frame in frames)
        planes = [bytearray(width * height) for _ in range(3)]
        left = 0
        for frame in frames:
            for y in range(frame.height):
                for plane, source in zip(planes, frame.planes):
                    plane[y * width + left:y * width + left + frame.width] = \
                        source[y * frame.width:(y + 1) * frame.width]
            left += frame.width
        return Picture(width, height, planes)

    def program_output(self):
        return read_log(self.program_log)

    def close(self):
        stop_processes(self.program, self.compositor, self.session_manager, self.pipewire, self.bus)
        shutil.rmtree(self.workdir, ignore_errors=True)
