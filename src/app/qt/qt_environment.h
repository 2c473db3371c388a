#pragma once
// Before the application object exists: the environment Qt starts in. The
// program's start-up begins with it (startup.h), and the floor program of
// the window bench does it and nothing more, so that Qt starts alike in both
// and the floor does none of the program's own work.
//
// In this order, the first removing Qt variables that the others then set:
// - no look from the environment: Qt reads no desktop theme (no palette,
//   fonts, style, double-click time or key bindings from the desktop's
//   configuration), and every Qt variable of the environment (QT_...) is
//   removed but those that reach the screen, the input method and the
//   desktop's text size, and the few that only steer diagnostic messages;
//   RESOURCE_NAME, which renames the window's class, goes too;
// - one raster pixel is one screen pixel whatever scale factor the desktop or
//   the user's environment asks for;
// - no session bus started where none runs. Qt's accessibility bridge asks
//   for the session bus when a window appears; where none runs, the D-Bus
//   library would start one of its own (dbus-launch and a dbus-daemon that
//   outlive the program and write under ~/.dbus), or try to run dbus-launch
//   where it is not installed. There the library is told that there is
//   none, and the bridge goes without, as it does where none can be started.
//   A desktop session's bus, named in DBUS_SESSION_BUS_ADDRESS or listening
//   at $XDG_RUNTIME_DIR/bus, is used as ever.
void prepareQtEnvironment();

// The first of these alone, for its test.
void takeNoLookFromEnvironment();
