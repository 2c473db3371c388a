#pragma once
// Which platform Qt will start on, and the scale factors that cancel the
// output scale of a Wayland compositor, so that one raster pixel is one
// screen pixel there too. Decided before the application object exists;
// while the program runs, when a window's scale may be cancelled again.
#include <string>
#include <vector>

// An output of the compositor as Qt will name its screen, with its scale.
struct WaylandOutput {
    std::string name;
    int scale;  // the whole scale the compositor gives for it (wl_output)
    // Where Qt draws on it at another scale than the whole one, that scale
    // (the compositor's fractional scale); 0 where Qt draws at the whole one.
    double drawScale = 0;
    // Its current mode in screen pixels, and its size in the compositor's
    // units (xdg-output); 0 where the compositor did not give them.
    int modeWidth = 0, modeHeight = 0;
    int logicalWidth = 0, logicalHeight = 0;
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
// with another scale gets its own factor for the rest. The scale cancelled is
// the one Qt draws at: drawScale where it is given, else the whole scale.
ScaleFactors cancellingFactors(const std::vector<WaylandOutput>& outputs);

// What the program does about a window's scale once it runs, from the ratio
// the platform draws the window at and the whole scale of the screen Qt
// counts the window on. The compositor's notice that a window has reached
// another output changes the platform's ratio at once; Qt moves the window to
// that output's screen in a later event.
enum class WindowScaleStep {
    Cancel,     // drawn at its screen's scale, or at a fractional scale the compositor chose
    AwaitMove,  // drawn at another output's scale: Qt has yet to move it to that output's screen
    ShowAgain,  // just moved, and still drawn at the scale of the output it left
};
WindowScaleStep windowScaleStep(double windowRatio, double screenScale, bool justMoved);

// What the program remembers of a window between two looks at its scale.
struct WindowScaleMarks {
    bool screenChanged = false;  // Qt moved it to another screen since the last look
    bool reshown = false;        // shown again since it last showed at its screen's scale
};

// One look at a window's scale, which takes the screen-changed mark: cancel its
// screen's scale, wait for the next look, or show the window again, which
// takes the scale of the screen it is on. A window is shown again once until
// it shows at its screen's scale, lest a compositor that keeps sending scales
// of its own make it flicker; never where it cannot be (a dialog, which sizes
// itself on each showing and whose loop would end).
enum class WindowScaleAction { Cancel, Wait, ShowAgain };
WindowScaleAction windowScaleAction(WindowScaleMarks& marks, double windowRatio, double screenScale, bool canShowAgain);

// The factor of a screen that makes a window there one device pixel per pixel
// where the platform draws it at platformRatio, beside the global factor.
double cancellingScreenFactor(double platformRatio, double globalFactor);
