#pragma once
// The Wayland compositor's outputs as the program's start-up query found
// them (their modes and fractional scales, which Qt does not tell), for the
// scale keeper; and where the program cannot show one raster pixel per
// screen pixel, its word on standard error, once for each output and scale:
// which output, at which scale, and what to do.
#include <vector>

#include "app/core/output_scale.h"

class QScreen;
class QWindow;

// At start-up, before Qt starts; says so where the outputs' scales differ.
void rememberWaylandOutputs(const std::vector<WaylandOutput>& outputs);

// Whether Qt draws a window on the screen at the output's whole scale while
// the compositor has yet to name the fractional scale Qt will draw it at.
bool awaitsFractionalScale(const QScreen* screen, double windowRatio);

// Once the compositor has settled: a word where the window, as Qt draws it on
// its screen now, is not one raster pixel per screen pixel there.
void noticeUnevenPixels(QWindow* window);
