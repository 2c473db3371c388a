/*
 * Works out the factors that undo the scale at which Qt draws on each output. Before start-up,
 * cancellingFactors builds them as text from the list of outputs. Later, windowScaleAction looks
 * at one window, using windowScaleStep for the decision and the caller's marks as its memory
 * between looks.
 */
#include "app/core/output_scale.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

namespace {

// The shortest text that reads back as the same double.
std::string decimal(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// The scale Qt draws at on an output. The protocol promises a positive
// scale; anything else counts as 1.
double drawnAt(const WaylandOutput& output)
{
    if (output.drawScale > 0)
        return output.drawScale;
    return output.scale > 0 ? output.scale : 1;
}

}  // namespace

bool qtPrefersWayland(const char* platformVariable, const char* waylandDisplay, const char* sessionType)
{
    // An empty variable counts as unset here, whereas below an empty WAYLAND_DISPLAY still counts
    // as set.
    if (platformVariable && *platformVariable)
        return std::string_view(platformVariable).starts_with("wayland");
    return waylandDisplay || (sessionType && std::string_view(sessionType) == "wayland");
}

ScaleFactors cancellingFactors(const std::vector<WaylandOutput>& outputs)
{
    if (outputs.empty())
        return {"1", ""};
    const double first = drawnAt(outputs.front());
    ScaleFactors factors{decimal(1.0 / first), ""};
    for (const WaylandOutput& output : outputs) {
        const double scale = drawnAt(output);
        if (scale == first)
            continue;
        if (!factors.perScreen.empty())
            factors.perScreen += ';';
        // The per-screen factor multiplies the global one. With scales 2 and 1 the global factor
        // is 0.5 and the second output gets 2, so it ends at 1 * 0.5 * 2 = 1.
        factors.perScreen += output.name + '=' + decimal(first / scale);
    }
    return factors;
}

WindowScaleStep windowScaleStep(double windowRatio, double screenScale, bool justMoved)
{
    if (windowRatio != std::floor(windowRatio) || windowRatio == screenScale)
        return WindowScaleStep::Cancel;
    return justMoved ? WindowScaleStep::ShowAgain : WindowScaleStep::AwaitMove;
}

WindowScaleAction windowScaleAction(WindowScaleMarks& marks, double windowRatio, double screenScale, bool canShowAgain)
{
    // Reading the mark clears it, so one move justifies a single ShowAgain decision; a later look
    // at the same mismatch waits.
    const bool justMoved = std::exchange(marks.screenChanged, false);
    switch (windowScaleStep(windowRatio, screenScale, justMoved)) {
    case WindowScaleStep::AwaitMove:
        return WindowScaleAction::Wait;  // the move brings the next look
    case WindowScaleStep::ShowAgain:
        if (marks.reshown || !canShowAgain)
            return WindowScaleAction::Wait;
        marks.reshown = true;
        return WindowScaleAction::ShowAgain;
    case WindowScaleStep::Cancel:
        break;
    }
    // Only a look that ends in Cancel allows the window to be shown again another time.
    marks.reshown = false;
    return WindowScaleAction::Cancel;
}

double cancellingScreenFactor(double platformRatio, double globalFactor)
{
    return 1.0 / (platformRatio * globalFactor);
}
