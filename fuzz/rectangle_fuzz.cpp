// Fuzzes the panel's Rectangle with arbitrary 32-bit corners, pen styles and
// colours on small rasters, in either pixel format, against a per-pixel
// reference: every pixel is tested on its own against the figure's rule and
// must match after each drawing.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "stimulus/core/color.h"
#include "stimulus/core/panel.h"

namespace {

// A negative colour is an index into the system table by its low byte, and an index past the
// table's end gives black. Any other value is read as red in the low byte, then green, then blue,
// so 0x0000FF is pure red; bits 24 to 30 are dropped.
Rgb referenceColor(TColor color)
{
    const auto bits = static_cast<std::uint32_t>(color);
    if (color < 0) {
        const std::size_t index = bits & 0xFFu;
        return index < systemColorTable().size() ? systemColorTable()[index] : Rgb{0, 0, 0};
    }
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16)};
}

struct Drawing {
    std::int32_t x1, y1, x2, y2;
    TPenStyle style;
    TColor pen, brush;
};

// The pixel (x, y) after the drawing, given what it held before.
Rgb referencePixel(const Drawing& d, std::int64_t x, std::int64_t y, Rgb before)
{
    // The corners may come in either order, and they are widened to 64 bits so that right - 2
    // cannot overflow when a corner is the smallest 32-bit value.
    const std::int64_t left = std::min(d.x1, d.x2), right = std::max(d.x1, d.x2);
    const std::int64_t top = std::min(d.y1, d.y2), bottom = std::max(d.y1, d.y2);
    if (d.style == psClear) {
        // Without a pen the fill stops one pixel earlier than the outlined figure. With corners 0
        // and 4 it covers 0 to 2, while the solid style covers 0 to 3 with the pen on 0 and 3.
        // Equal corners cover nothing in either style.
        const bool filled = x >= left && x <= right - 2 && y >= top && y <= bottom - 2;
        return filled ? referenceColor(d.brush) : before;
    }
    const bool covered = x >= left && x <= right - 1 && y >= top && y <= bottom - 1;
    if (!covered)
        return before;
    const bool ring = x == left || x == right - 1 || y == top || y == bottom - 1;
    return referenceColor(ring ? d.pen : d.brush);
}

// Corners near the raster most of the time, anywhere in 32 bits otherwise.
std::int32_t corner(FuzzedDataProvider& input, std::int32_t extent)
{
    if (input.ConsumeBool())
        return input.ConsumeIntegral<std::int32_t>();
    // Reaching three pixels past both ends puts edges just outside the raster as well as on its
    // border, which exercises clipping.
    return input.ConsumeIntegralInRange<std::int32_t>(-3, extent + 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const auto width = input.ConsumeIntegralInRange<std::int32_t>(1, 9);
    const auto height = input.ConsumeIntegralInRange<std::int32_t>(1, 7);
    TImage image(width, height);
    PanelCanvas& canvas = image.Canvas();
    int repaints = 0;
    image.setRepaintRequest([&repaints] { ++repaints; });

    // The model starts white, so a new image must be white too, or the first comparison fails
    // wherever the figure does not reach.
    std::vector<Rgb> expected(static_cast<std::size_t>(width * height), Rgb{255, 255, 255});
    for (int step = 0; step < 8 && input.remaining_bytes() > 0; ++step) {
        if (input.ConsumeIntegralInRange(0, 7) == 0) {
            // The model stays as it is: the conversion must keep every pixel, which the comparison
            // after the next drawing checks.
            image.convertTo24Bits();
            continue;
        }
        Drawing d{};
        d.x1 = corner(input, width);
        d.y1 = corner(input, height);
        d.x2 = corner(input, width);
        d.y2 = corner(input, height);
        d.style = input.ConsumeBool() ? psSolid : psClear;
        d.pen = input.ConsumeIntegral<std::int32_t>();
        d.brush = input.ConsumeIntegral<std::int32_t>();
        canvas.Pen.Style = d.style;
        canvas.Pen.Color = d.pen;
        canvas.Brush.Color = d.brush;

        // Counted afresh for each drawing, so requests made by a conversion do not matter. Exactly
        // one is expected even when the figure misses the raster.
        const int repaintsBefore = repaints;
        canvas.Rectangle(d.x1, d.y1, d.x2, d.y2);
        if (repaints != repaintsBefore + 1) {
            std::fprintf(stderr, "Rectangle did not mark the panel for repainting once\n");
            std::abort();
        }
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x) {
                // A reference, so the model carries each drawing over to the next step and
                // untouched pixels keep their earlier colour.
                Rgb& want = expected[static_cast<std::size_t>(y * width + x)];
                want = referencePixel(d, x, y, want);
                const Rgb got = image.raster()->pixel(x, y);
                if (!(got == want)) {
                    std::fprintf(stderr,
                                 "Rectangle(%d, %d, %d, %d) %s pen %08x brush %08x on %dx%d: pixel (%d, %d) is "
                                 "%d,%d,%d, wanted %d,%d,%d\n",
                                 d.x1, d.y1, d.x2, d.y2, d.style == psSolid ? "solid" : "clear",
                                 static_cast<unsigned>(d.pen), static_cast<unsigned>(d.brush), width, height, x, y,
                                 got.red, got.green, got.blue, want.red, want.green, want.blue);
                    std::abort();
                }
            }
    }
    return 0;
}
