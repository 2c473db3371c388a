#pragma once
// Which platform Qt will start on, and the scale factors that cancel the
// output scale of a Wayland compositor, so that one raster pixel is one
// screen pixel there too. Decided before the application object exists.
#include <string>
#include <vector>

// An output of the compositor as Qt will name its screen, with its scale.
struct WaylandOutput {
    std::string name;
    int scale;
};

// Qt's own choice: QT_QPA_PLATFORM when it is set, else Wayland when
// WAYLAND_DISPLAY is set or the session says it is a Wayland one. A null
// pointer stands for a variable that is not set.
bool qtPrefersWayland(const char* platformVariable, const char* waylandDisplay, const char* sessionType);

// Values for QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS.
struct ScaleFactors {
    std::string global;
    std::string perScreen;  // empty when every output shares one scale
    bool operator==(const ScaleFactors&) const = default;
};

// The global factor cancels the first output's scale (Qt's primary screen,
// whose logical dpi the layout rule reads, so it stays untouched); each output
// with another scale gets its own factor for the rest.
ScaleFactors cancellingFactors(const std::vector<WaylandOutput>& outputs);
