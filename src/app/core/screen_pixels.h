#pragma once
// Whether a Wayland compositor shows a window one raster pixel per screen
// pixel, from the scale Qt draws the window at and what the compositor says
// of the output; and what the program says where it cannot.
#include <string>
#include <vector>

#include "app/core/output_scale.h"

// The scale the compositor shows the output at: its mode's size over its size
// in the compositor's units; 0 where the compositor gave either not.
double compositorScale(const WaylandOutput& output);

// The output's scale as a user's display settings give it: compositorScale,
// or the whole scale where that is unknown (1 where none was given).
double settingsScale(const WaylandOutput& output);

// The scale the compositor asks of a window on the output through the
// fractional-scale protocol, whose steps are 1/120; 0 where unknown.
double fractionalScale(const WaylandOutput& output);

// Whether Qt draws a window on the output at its whole scale while the
// output has a fractional one (drawScale) that the compositor has yet to
// name for the window, as it does once the window is on the output.
bool awaitsFractionalScale(double windowRatio, const WaylandOutput& output);

// Whether a window drawn at drawScale (raster pixels per compositor unit)
// reaches the output's screen one raster pixel per screen pixel: the output's
// size in the compositor's units is its mode divided by that scale, as the
// compositor rounds it. True where the output's sizes are unknown.
bool shownOneToOne(double drawScale, const WaylandOutput& output);

// A scale as the desktop's display settings write it: "125 %", "173.91 %".
std::string percent(double scale);

// For standard error: on an output at outputScale, where Qt draws the
// window at drawScale, the panels are not one image pixel per screen pixel,
// and what to do.
std::string notOneToOneNotice(const std::string& output, double outputScale, double drawScale);

// For standard error: the window has reached an output of another scale
// than the one Qt counts it on, which Qt has not followed; and what to do.
std::string unfollowedMoveNotice(const std::string& output, double outputScale, double drawScale);

// For standard error where the outputs' scales differ (compositorScale, or
// the whole scale where that is unknown): a window across two of them is
// not one image pixel per screen pixel on one. Empty where they agree.
std::string mixedScalesNotice(const std::vector<WaylandOutput>& outputs);
