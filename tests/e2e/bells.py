"""The X server's bells, counted by a small Xlib client through ctypes: the
program's alert sound reaches the server as a bell, which no command-line
tool shows.
"""

import ctypes

XKB_USE_CORE_KBD = 0x0100
XKB_BELL_NOTIFY = 8
XKB_BELL_NOTIFY_MASK = 1 << 8

_c_int_p = ctypes.POINTER(ctypes.c_int)


class _XEvent(ctypes.Union):
    # Every X event fits in 24 longs; the fields read here sit at fixed offsets.
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


def _library():
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XkbQueryExtension.argtypes = [ctypes.c_void_p] + [_c_int_p] * 5
    x.XkbSelectEvents.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    return x


class BellCounter:
    def __init__(self, display):
        self._x = _library()
        self._display = self._x.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError(f"cannot open display {display}")
        opcode, event_base, error_base = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        major, minor = ctypes.c_int(1), ctypes.c_int(0)
        if not self._x.XkbQueryExtension(self._display, ctypes.byref(opcode), ctypes.byref(event_base),
                                         ctypes.byref(error_base), ctypes.byref(major), ctypes.byref(minor)):
            raise RuntimeError("the X server has no XKEYBOARD extension")
        self._xkb_event = event_base.value
        self._x.XkbSelectEvents(self._display, XKB_USE_CORE_KBD, XKB_BELL_NOTIFY_MASK, XKB_BELL_NOTIFY_MASK)
        self._x.XSync(self._display, 0)
        self._bells = 0

    def close(self):
        if self._display:
            self._x.XCloseDisplay(self._display)
            self._display = None

    def _drain(self):
        while self._x.XPending(self._display):
            event = _XEvent()
            self._x.XNextEvent(self._display, ctypes.byref(event))
            raw = ctypes.string_at(ctypes.byref(event), ctypes.sizeof(event))
            # An XkbAnyEvent: its xkb_type follows type, serial, send_event, display and time.
            if event.type == self._xkb_event and int.from_bytes(raw[40:44], "little") == XKB_BELL_NOTIFY:
                self._bells += 1

    def count(self):
        """How many bells the server has rung since this client connected."""
        self._x.XSync(self._display, 0)
        self._drain()
        return self._bells
