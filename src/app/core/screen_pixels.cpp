/*
 * Compares an output's mode with its logical size to learn the compositor's scale, and tells
 * whether a drawing scale gives one image pixel per screen pixel. The scale functions and
 * shownOneToOne rest on sizesOf, which reports unknown sizes instead of guessing. The notices put
 * the resulting scales into words for the user.
 */
#include "app/core/screen_pixels.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

struct Sizes {
    double modeWidth, modeHeight, logicalWidth, logicalHeight;
};

// The output's sizes, the mode turned as the compositor turns the output;
// none where either is unknown.
bool sizesOf(const WaylandOutput& output, Sizes& sizes)
{
    if (output.modeWidth <= 0 || output.modeHeight <= 0 || output.logicalWidth <= 0 || output.logicalHeight <= 0)
        return false;
    sizes = {double(output.modeWidth), double(output.modeHeight), double(output.logicalWidth),
             double(output.logicalHeight)};
    // A 1920x1080 mode with a logical size of 1080x1920 is a turned output; without the swap,
    // width would be divided by height.
    if ((sizes.modeWidth > sizes.modeHeight) != (sizes.logicalWidth > sizes.logicalHeight))
        std::swap(sizes.modeWidth, sizes.modeHeight);
    // Some mutter versions give the mode's size as the size in their units at
    // a whole scale above 1; Qt then takes the mode over that scale, and so
    // does this.
    if (output.scale > 1 && sizes.logicalWidth == sizes.modeWidth && sizes.logicalHeight == sizes.modeHeight) {
        sizes.logicalWidth = sizes.modeWidth / output.scale;
        sizes.logicalHeight = sizes.modeHeight / output.scale;
    }
    return true;
}

}  // namespace

double compositorScale(const WaylandOutput& output)
{
    // The result 0 means unknown, and callers must test for it before dividing.
    Sizes sizes{};
    return sizesOf(output, sizes) ? sizes.modeWidth / sizes.logicalWidth : 0;
}

double settingsScale(const WaylandOutput& output)
{
    const double known = compositorScale(output);
    if (known > 0)
        return known;
    return output.scale > 0 ? output.scale : 1;
}

double fractionalScale(const WaylandOutput& output)
{
    // Logical sizes are whole numbers, so the plain quotient is slightly off: 2560 / 1707 is about
    // 1.4997, and rounding to 120ths, the step of Wayland's fractional scales, restores 1.5. An
    // unknown scale stays 0.
    return std::round(compositorScale(output) * 120) / 120;
}

bool awaitsFractionalScale(double windowRatio, const WaylandOutput& output)
{
    // True while the window is still drawn at the whole scale although a fractional one is
    // expected, as with ratio 2, scale 2 and drawScale 1.5.
    return output.drawScale > 0 && output.drawScale != std::floor(output.drawScale) && windowRatio == output.scale;
}

bool shownOneToOne(double drawScale, const WaylandOutput& output)
{
    Sizes sizes{};
    // With unknown sizes no mismatch can be shown, so the answer is yes.
    if (!sizesOf(output, sizes))
        return true;
    // Half a unit allows for the rounding of the logical size: 2560 / 1.5 is 1706.67, which
    // matches 1707. The test for a positive scale comes first and guards the divisions.
    return drawScale > 0 && std::abs(sizes.modeWidth / drawScale - sizes.logicalWidth) < 0.5 &&
           std::abs(sizes.modeHeight / drawScale - sizes.logicalHeight) < 0.5;
}

std::string percent(double scale)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", scale * 100);
    std::string shown = text;
    // The two decimals guarantee a point that stops this loop, so "200.00" becomes "200." and then
    // "200", never "2".
    while (shown.back() == '0')
        shown.pop_back();
    if (shown.back() == '.')
        shown.pop_back();
    return shown + " %";
}

std::string notOneToOneNotice(const std::string& output, double outputScale, double drawScale)
{
    return "sizematch: on the output " + output + " at " + percent(outputScale) +
           " the panels are not one image pixel per screen pixel: Qt draws the window at " + percent(drawScale) +
           ". Set that output to 100 %, 200 % or 300 % in the display settings, then start the program again.";
}

std::string unfollowedMoveNotice(const std::string& output, double outputScale, double drawScale)
{
    return "sizematch: the window has left the output " + output + " at " + percent(outputScale) + " for one at " +
           percent(drawScale) +
           ", which Qt has not followed: the panels are not one image pixel per screen pixel. Move the window "
           "back to " +
           output + ", or start the program again on the output it is on.";
}

std::string mixedScalesNotice(const std::vector<WaylandOutput>& outputs)
{
    std::string list;
    bool differ = false;
    std::string first;
    for (const WaylandOutput& output : outputs) {
        const std::string shown = percent(settingsScale(output));
        if (first.empty())
            first = shown;
        // The shown texts are compared, not the numbers, so scales that print alike count as
        // equal. An empty list or equal scales give an empty notice.
        differ = differ || shown != first;
        list += (list.empty() ? "" : ", ") + output.name + " " + shown;
    }
    if (!differ)
        return {};
    return "sizematch: the outputs have different scales (" + list +
           "): where the window lies across two of them, it is not one image pixel per screen pixel on one of "
           "them. Keep the window wholly on one output.";
}
