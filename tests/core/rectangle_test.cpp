// The pixel rule of Rectangle for the solid and the clear pen, in both pixel
// formats, including figures that reach far beyond the 32-bit panel.
#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "raster_expect.h"
#include "stimulus/core/panel.h"

namespace {

// Checks which pixels Rectangle sets by comparing whole panels with a rule stated independently of
// the drawing code. Named figures come with their covered box worked out by hand, and a wide sweep
// of corner values on a small panel is checked against a per-pixel reference in 64 bits. Two
// further tests cover what a figure must leave alone and figures of enormous size. Except where
// the initial black pen is wanted, prepare() first brings a new panel into the wanted format,
// colours and pen style.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
// A figure from kMin to kMax is 4294967295 wide, which does not fit in 32 bits, so these corners
// expose overflow in width or clipping sums.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Pen and brush colours whose channels all differ, to catch swapped channels.
constexpr Rgb kPen{10, 20, 30};
// Differs from the pen and from the white of a new panel, so outline, filling and untouched pixels
// can be told apart.
constexpr Rgb kBrush{200, 150, 100};

void prepare(TImage& image, PixelFormat format, TPenStyle style)
{
    // Comes first because this access creates the raster that the conversion works on. Converting
    // before the figure is drawn makes Rectangle write in the wanted format itself, instead of
    // having its result converted afterwards.
    PanelCanvas& canvas = image.Canvas();
    if (format == PixelFormat::Bits24)
        image.convertTo24Bits();
    canvas.Pen.Color = RgbToColor(kPen.red, kPen.green, kPen.blue);
    canvas.Brush.Color = RgbToColor(kBrush.red, kBrush.green, kBrush.blue);
    canvas.Pen.Style = style;
}

// The result becomes part of a test name, so it may hold only letters, digits and underscores.
std::string formatName(PixelFormat format)
{
    return format == PixelFormat::Screen ? "Display" : "Bits24";
}

struct FigureCase {
    // Used in the generated test name, so it must be unique in the table and a valid identifier
    // part.
    const char* name;
    TPenStyle style;
    // Two opposite corners in any order; the figure runs from the smaller to the larger value on
    // each axis.
    std::int32_t x1, y1, x2, y2;
    // The pixels the figure covers (before clipping), or none.
    std::optional<PixelBox> covered;
};

void PrintTo(const FigureCase& c, std::ostream* os)
{
    *os << (c.style == psSolid ? "solid " : "clear ") << "Rectangle(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", "
        << c.y2 << ")";
}

// A solid figure ends one pixel before its larger corner, a clear one two pixels before it. From
// 170 to 230 the solid pen reaches 229 and the clear pen 228. From 200 to 201 the solid pen covers
// one pixel, while the clear pen would end at 199, before its start, and so covers nothing.
const FigureCase kFigures[] = {
    {"SolidOnePixel", psSolid, 200, 200, 201, 201, PixelBox{200, 200, 200, 200}},
    {"SolidTwoByTwoAllPen", psSolid, 199, 199, 201, 201, PixelBox{199, 199, 200, 200}},
    {"SolidThreeByThreeRing", psSolid, 198, 198, 201, 201, PixelBox{198, 198, 200, 200}},
    {"SolidEmpty", psSolid, 200, 200, 200, 200, std::nullopt},
    {"SolidZeroHeight", psSolid, 100, 200, 300, 200, std::nullopt},
    {"SolidZeroWidth", psSolid, 150, 10, 150, 390, std::nullopt},
    {"SolidOneRowIsAllPen", psSolid, 10, 50, 390, 51, PixelBox{10, 50, 389, 50}},
    {"ClearOnePixelFigureIsEmpty", psClear, 200, 200, 201, 201, std::nullopt},
    {"ClearTwoByTwoFillsOnePixel", psClear, 199, 199, 201, 201, PixelBox{199, 199, 199, 199}},
    {"ClearEmpty", psClear, 200, 200, 200, 200, std::nullopt},
    {"ClearDefaultSquare", psClear, 170, 170, 230, 230, PixelBox{170, 170, 228, 228}},
    {"SolidWholePanel", psSolid, 0, 0, 400, 400, PixelBox{0, 0, 399, 399}},
    {"ClearWholePanel", psClear, 0, 0, 400, 400, PixelBox{0, 0, 398, 398}},
    {"SolidCornersReversed", psSolid, 230, 230, 170, 170, PixelBox{170, 170, 229, 229}},
    {"SolidCornersMixed", psSolid, 230, 170, 170, 230, PixelBox{170, 170, 229, 229}},
    {"ClearCornersReversed", psClear, 230, 230, 170, 170, PixelBox{170, 170, 228, 228}},
    {"AsymmetricSolid", psSolid, 20, 300, 45, 310, PixelBox{20, 300, 44, 309}},
    {"SolidClippedTopLeft", psSolid, -10, -10, 5, 5, PixelBox{-10, -10, 4, 4}},
    {"SolidClippedBottomRight", psSolid, 395, 395, 410, 410, PixelBox{395, 395, 409, 409}},
    {"ClearClippedTopLeft", psClear, -5, -5, 3, 3, PixelBox{-5, -5, 1, 1}},
    {"ClearJustOutside", psClear, -1, -1, 1, 1, PixelBox{-1, -1, -1, -1}},
    {"SolidOnlyCornerInside", psSolid, 399, 399, kMax, kMax, PixelBox{399, 399, kMax - 1, kMax - 1}},
    {"SolidRightOfPanel", psSolid, 400, 0, 1000000, 400, PixelBox{400, 0, 999999, 399}},
    {"SolidInt32Extremes", psSolid, kMin, kMin, kMax, kMax, PixelBox{kMin, kMin, kMax - 1, kMax - 1}},
    {"SolidInt32ExtremesReversed", psSolid, kMax, kMax, kMin, kMin, PixelBox{kMin, kMin, kMax - 1, kMax - 1}},
    {"ClearInt32Extremes", psClear, kMax, kMin, kMin, kMax, PixelBox{kMin, kMin, kMax - 2, kMax - 2}},
    {"SolidSideInt32Max", psSolid, 0, 0, kMax, kMax, PixelBox{0, 0, kMax - 1, kMax - 1}},
    {"SolidFullWidthOneRow", psSolid, kMin, 100, kMax, 101, PixelBox{kMin, 100, kMax - 1, 100}},
    {"SolidFarLeft", psSolid, kMin, 0, kMin + 1000, 400, PixelBox{kMin, 0, kMin + 999, 399}},
    {"SolidAtInt32MaxCorner", psSolid, kMax, kMax, kMax, kMax, std::nullopt},
    {"ClearAtInt32MinCorner", psClear, kMin, kMin, kMin + 2, kMin + 2, PixelBox{kMin, kMin, kMin, kMin}},
};

class RectangleRule : public testing::TestWithParam<std::tuple<FigureCase, PixelFormat>> {};

TEST_P(RectangleRule, SetsExactlyTheCoveredPixels)
{
    const auto& [figure, format] = GetParam();
    // A new panel for each case, so that every pixel outside the figure is expected to be white.
    TImage image;
    prepare(image, format, figure.style);
    image.Canvas().Rectangle(figure.x1, figure.y1, figure.x2, figure.y2);

    EXPECT_TRUE(rasterMatches(*image.raster(), [&](std::int32_t x, std::int32_t y) {
        // The box is not clipped, but only pixels of the panel are asked for, so a side outside it
        // leaves no outline at the panel's edge. For the solid figure from -10 to 5, pixel (0, 0)
        // has the brush colour, and the pen shows only in column 4 and row 4.
        if (!figure.covered || !figure.covered->contains(x, y))
            return kWhite;
        if (figure.style == psSolid && figure.covered->onBorder(x, y))
            return kPen;
        return kBrush;
    }));
    // Checks the words shown on the screen as well, which could differ from the raster's own
    // pixels in the 24-bit format.
    EXPECT_TRUE(displayShowsRaster(*image.raster()));
    // Drawing must not change the pixel format.
    EXPECT_EQ(image.raster()->format(), format);
}

INSTANTIATE_TEST_SUITE_P(Figures, RectangleRule,
                         testing::Combine(testing::ValuesIn(kFigures),
                                          testing::Values(PixelFormat::Screen, PixelFormat::Bits24)),
                         [](const auto& testInfo) {
                             // Joins figure and format, as in SolidEmpty_Bits24, so that a single
                             // combination can be run by name.
                             return std::string(std::get<0>(testInfo.param).name) + "_" +
                                    formatName(std::get<1>(testInfo.param));
                         });

// The rule spelled out pixel by pixel, in 64 bits.
Rgb referencePixel(TPenStyle style, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int64_t x,
                   std::int64_t y)
{
    // Widened before anything is subtracted: with both corners at kMin, r - 2 would overflow in 32
    // bits.
    const std::int64_t l = std::min(x1, x2);
    const std::int64_t r = std::max(x1, x2);
    const std::int64_t t = std::min(y1, y2);
    const std::int64_t b = std::max(y1, y2);
    // Two corners less than two apart leave no x with l <= x <= r - 2, so such a figure is empty
    // without a case of its own.
    if (style == psClear)
        return (l <= x && x <= r - 2 && t <= y && y <= b - 2) ? kBrush : kWhite;
    if (!(l <= x && x <= r - 1 && t <= y && y <= b - 1))
        return kWhite;
    // In a figure one or two pixels thick, every pixel meets one of these tests, so it is all pen
    // and no brush.
    return (x == l || x == r - 1 || y == t || y == b - 1) ? kPen : kBrush;
}

TEST(RectangleReference, AgreesOnASmallPanelForTrickyCoordinates)
{
    // Kept small because the loops below make 54756 panels: 13 * 13 pairs of x, 9 * 9 pairs of y,
    // two styles and two formats.
    constexpr std::int32_t width = 7;
    constexpr std::int32_t height = 5;
    // Values on and beside the panel's edges at 0 and 7, and at both ends of the 32-bit range; the
    // y values do the same for a height of 5.
    const std::int32_t xs[] = {kMin, kMin + 1, -2, -1, 0, 1, 2, 5, 6, 7, 8, kMax - 1, kMax};
    const std::int32_t ys[] = {kMin, -1, 0, 1, 3, 4, 5, 6, kMax};
    for (const PixelFormat format : {PixelFormat::Screen, PixelFormat::Bits24})
        for (const TPenStyle style : {psSolid, psClear})
            for (const std::int32_t x1 : xs)
                for (const std::int32_t x2 : xs)
                    for (const std::int32_t y1 : ys)
                        for (const std::int32_t y2 : ys) {
                            // Made anew for each combination, since paint left by an earlier
                            // figure could hide a missing pixel.
                            TImage image(width, height);
                            prepare(image, format, style);
                            image.Canvas().Rectangle(x1, y1, x2, y2);
                            // Stops at the first combination that fails, where carrying on could
                            // print thousands of reports for one mistake.
                            ASSERT_TRUE(rasterMatches(*image.raster(),
                                                      [&](std::int32_t x, std::int32_t y) {
                                                          return referencePixel(style, x1, y1, x2, y2, x, y);
                                                      }))
                                << formatName(format) << (style == psSolid ? " solid" : " clear") << " Rectangle(" << x1
                                << ", " << y1 << ", " << x2 << ", " << y2 << ")";
                        }
}

TEST(RectangleRule, KeepsPixelsOutsideTheFigure)
{
    TImage image;
    PanelCanvas& canvas = image.Canvas();
    canvas.Brush.Color = RgbToColor(0, 0, 255);
    // Drawn with the initial solid black pen, which gives the blue panel a black frame.
    canvas.Rectangle(0, 0, 400, 400);
    canvas.Brush.Color = RgbToColor(255, 0, 0);
    canvas.Pen.Style = psClear;
    canvas.Rectangle(100, 120, 141, 131);

    EXPECT_TRUE(rasterMatches(*image.raster(), [](std::int32_t x, std::int32_t y) {
        // The corners (141, 131) less two give the last red pixel at (139, 129).
        if (x >= 100 && x <= 139 && y >= 120 && y <= 129)
            return kRed;
        return onPanelFrame(x, y) ? kBlack : kBlue;
    }));
}

// A figure costs what its visible part costs, wherever its corners lie: were
// the work proportional to the figure's size, these would run for hours, far
// past the test's time-out. Drawn one over another, they leave the panel in
// the brush colour, and with the solid pen the two rows and the two columns
// of the thin figures in the pen colour.
TEST(RectangleRule, FarFiguresAreCheap)
{
    for (const PixelFormat format : {PixelFormat::Screen, PixelFormat::Bits24})
        for (const TPenStyle style : {psSolid, psClear}) {
            // The same check runs four times, and this tells which format and style failed.
            SCOPED_TRACE(formatName(format) + (style == psSolid ? " solid" : " clear"));
            TImage image;
            prepare(image, format, style);
            image.Canvas().Rectangle(kMin, kMin, kMax, kMax);
            // Corners given right to left and one short of the extremes; it still covers the whole
            // panel, and its outline lies far outside.
            image.Canvas().Rectangle(kMax, kMin, kMin + 1, kMax - 1);
            // The solid pen takes rows 5 and 6 whole, as a figure two pixels high has no inside;
            // the clear pen fills row 5 only, in the brush colour already there.
            image.Canvas().Rectangle(kMin, 5, kMax, 7);
            image.Canvas().Rectangle(5, kMin, 7, kMax);
            // Ends at -2 or before, so it touches no pixel and must leave the earlier figures as
            // they are.
            image.Canvas().Rectangle(kMin, kMin, -1, -1);
            EXPECT_TRUE(rasterMatches(*image.raster(), [style](std::int32_t x, std::int32_t y) {
                const bool thin = y == 5 || y == 6 || x == 5 || x == 6;
                return style == psSolid && thin ? kPen : kBrush;
            }));
        }
}

}  // namespace
