// The start-up scaling of the window's layout by the window font's height.
#include <gtest/gtest.h>

#include "app/core/layout_scaling.h"

namespace {

// Checks the integer arithmetic that leads from a resolution to a scaled layout.
// windowFontPixelHeight gives the font height for a dpi value, and scaleLength and scaleRect take
// such a height and scale coordinates by height / 19. At 96 dpi the height is 19, so the layout
// keeps its size there. The rounding of mulDivRounded is tested separately, with signs and
// operands at the 32-bit limits.
struct DpiCase {
    std::int32_t dpi;
    std::int32_t fontPixels;
};

void PrintTo(const DpiCase& c, std::ostream* os)
{
    *os << c.dpi << " dpi";
}

class WindowFontHeight : public testing::TestWithParam<DpiCase> {};

TEST_P(WindowFontHeight, Is19ScaledByTheResolution)
{
    EXPECT_EQ(windowFontPixelHeight(GetParam().dpi), GetParam().fontPixels) << GetParam().dpi << " dpi";
}

// The height is 19 * dpi / 96, rounded to nearest: 120 dpi gives 23.75, so 24, and 72 dpi gives
// 14.25, so 14.
INSTANTIATE_TEST_SUITE_P(Resolutions, WindowFontHeight,
                         testing::Values(DpiCase{96, 19}, DpiCase{120, 24}, DpiCase{144, 29},  // 28.5 rounds up
                                         DpiCase{72, 14}, DpiCase{192, 38}));

// Two panels of equal size in one row with a gap of 24: the first ends at 88 + 400 = 488, the
// second starts at 512.
const LayoutRect kImage1{88, 56, 400, 400};
const LayoutRect kImage2{512, 56, 400, 400};

TEST(LayoutScaling, Height19ChangesNothing)
{
    EXPECT_EQ(scaleRect(kImage1, 19), kImage1);
    EXPECT_EQ(scaleRect(kImage2, 19), kImage2);
    // The parentheses around the expected rectangle are needed: the macro would otherwise split
    // its arguments at the commas inside the braces.
    EXPECT_EQ(scaleRect(LayoutRect{3, 7, 57, 27}, 19), (LayoutRect{3, 7, 57, 27}));
    EXPECT_EQ(scaleLength(1008, 19), 1008);
    EXPECT_EQ(scaleLength(699, 19), 699);
}

TEST(LayoutScaling, Height24ScalesEdgesSoPanelsStayEqual)
{
    // 1008 * 24 / 19 = 1273.26 rounds down, while 699 * 24 / 19 = 882.95 rounds up.
    EXPECT_EQ(scaleLength(1008, 24), 1273);
    EXPECT_EQ(scaleLength(699, 24), 883);
    EXPECT_EQ(scaleRect(kImage1, 24), (LayoutRect{111, 71, 505, 505}));
    // The left edge 512 becomes 646.74, so 647, and the right edge 912 becomes exactly 1152; the
    // width is their difference, 505. The first panel gets the same width from 616 - 111.
    EXPECT_EQ(scaleRect(kImage2, 24), (LayoutRect{647, 71, 505, 505}));
    EXPECT_EQ(scaleLength(19, 24), 24);  // a control font of 19 pixels
}

TEST(LayoutScaling, NeighboursStayFlush)
{
    // Two fields side by side: the first's scaled right edge is the second's
    // scaled left edge, whatever the rounding of each width.
    const LayoutRect left{140, 568, 64, 27};
    const LayoutRect right{204, 568, 64, 27};
    // At height 21, scaling position and width separately would fail: 140 gives 155 and 64 gives
    // 71, so the first field would end at 226 while the second starts at 225.
    for (const std::int32_t h : {13, 21, 24, 25, 29, 38}) {
        const LayoutRect a = scaleRect(left, h);
        const LayoutRect b = scaleRect(right, h);
        EXPECT_EQ(a.left + a.width, b.left) << "h " << h;
    }
}

struct MulDivCase {
    std::int32_t a, b, c, expected;
};

void PrintTo(const MulDivCase& m, std::ostream* os)
{
    *os << m.a << " * " << m.b << " / " << m.c;
}

class MulDivRounded : public testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivRounded, RoundsHalvesAwayFromZero)
{
    const MulDivCase& m = GetParam();
    EXPECT_EQ(mulDivRounded(m.a, m.b, m.c), m.expected) << m.a << " * " << m.b << " / " << m.c;
}

// Signs are covered in both operands: 5 / -2 = -2.5 gives -3, and -5 / -2 = 2.5 gives 3. The last
// row, 40802189293 / 24 = 1700091220.54, has a product beyond 32 bits but a result within them.
// The smallest value is written as a subtraction because 2147483648 does not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(Cases, MulDivRounded,
                         testing::Values(MulDivCase{1, 1, 2, 1}, MulDivCase{-1, 1, 2, -1}, MulDivCase{3, 1, 2, 2},
                                         MulDivCase{-3, 1, 2, -2}, MulDivCase{1, 1, 3, 0}, MulDivCase{2, 1, 3, 1},
                                         MulDivCase{5, 1, -2, -3}, MulDivCase{-5, 1, -2, 3},
                                         MulDivCase{2147483647, 2, 4, 1073741824},  // needs 64 bits
                                         MulDivCase{-2147483647 - 1, 19, 19, -2147483647 - 1},
                                         MulDivCase{2147483647, 19, 24, 1700091221}));

}  // namespace
