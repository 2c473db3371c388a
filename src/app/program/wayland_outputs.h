#pragma once
// A short query of the Wayland compositor, made before Qt connects to it:
// the outputs' names and scales, named as Qt will name their screens.
#include <chrono>
#include <vector>

#include "app/core/output_scale.h"

struct WaylandOutputQuery {
    enum Outcome {
        Answered,      // outputs holds what the compositor listed
        NoCompositor,  // nothing to connect to, or the connection failed
        NoAnswer,      // connected, but no answer within the limit
    };
    Outcome outcome;
    std::vector<WaylandOutput> outputs;
    // The compositor offers fractional scales and viewports, through which
    // Qt 6.5 and later draw at its fractional scale.
    bool fractionalScales = false;
};

// The outputs of the compositor that Qt would connect to (WAYLAND_DISPLAY,
// else wayland-0), in the order Qt adds their screens, waiting at most
// limit for the compositor's answers.
WaylandOutputQuery queryWaylandOutputs(std::chrono::milliseconds limit);
