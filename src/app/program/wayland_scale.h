#pragma once

// Before the application object exists, after prepareQtEnvironment(): where Qt
// will start on a Wayland compositor, each output's scale is cancelled by a
// scale factor of its own, so that one raster pixel is one screen pixel on
// whichever output shows the window; the program then runs on the compositor
// it asked. Under X11, and where no compositor is reached, nothing changes;
// where one is reached but gives no answer within 2 s, nothing changes either
// and the program says so on stderr.
void cancelWaylandOutputScale();
