#pragma once

// Before the application object exists, after keepPixelsUnscaled(): where Qt
// will start on a Wayland compositor, each output's scale is cancelled by a
// scale factor of its own, so that one raster pixel is one screen pixel on
// whichever output shows the window; the program then runs on the compositor
// it asked. Under X11, and where no compositor answers, nothing changes.
void cancelWaylandOutputScale();
