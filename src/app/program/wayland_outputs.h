#pragma once
// A short query of the Wayland compositor, made before Qt connects to it:
// the outputs' names and scales, named as Qt will name their screens.
#include <optional>
#include <vector>

#include "app/core/output_scale.h"

// The outputs of the compositor that Qt would connect to (WAYLAND_DISPLAY,
// else wayland-0), in the order Qt adds their screens; nothing when no
// compositor answers.
std::optional<std::vector<WaylandOutput>> queryWaylandOutputs();
