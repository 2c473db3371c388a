#pragma once
// After start-up on a Wayland compositor: keeps one raster pixel per screen
// pixel when an output's scale changes while the program runs, or when the
// window moves to an output whose scale the start-up factors did not foresee.

// Installs the keeper on the application object, which must exist.
void keepWindowsUnscaled();
