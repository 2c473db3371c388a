#pragma once
// Before the application object exists: one raster pixel is one screen pixel
// whatever scale factor the desktop or the user's environment asks for.
void keepPixelsUnscaled();
