#pragma once

// Before the application object exists. Qt's accessibility bridge asks for
// the session bus when the window appears; where none runs, the D-Bus
// library would start one of its own (dbus-launch and a dbus-daemon that
// outlive the program and write under ~/.dbus), or try to run dbus-launch
// where it is not installed. Where no bus runs, the program tells the
// library so, and the bridge goes without one, as it does where none can be
// started. A desktop session's bus, named in DBUS_SESSION_BUS_ADDRESS or
// listening at $XDG_RUNTIME_DIR/bus, is used as ever.
void startNoSessionBus();
