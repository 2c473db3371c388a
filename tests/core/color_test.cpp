// TColor packing by RgbToColor and the colour that reaches the pixels.
#include <limits>
#include <utility>

#include <gtest/gtest.h>

#include "raster_expect.h"
#include "stimulus/core/color.h"

namespace {

struct PackCase {
    std::int32_t r, g, b;
    TColor expected;
};

void PrintTo(const PackCase& c, std::ostream* os)
{
    *os << "RgbToColor(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class RgbToColorPacking : public testing::TestWithParam<PackCase> {};

TEST_P(RgbToColorPacking, WrapsIn32Bits)
{
    const PackCase& c = GetParam();
    EXPECT_EQ(RgbToColor(c.r, c.g, c.b), c.expected) << c.r << ", " << c.g << ", " << c.b;
}

INSTANTIATE_TEST_SUITE_P(Cases, RgbToColorPacking,
                         testing::Values(PackCase{255, 0, 0, 255}, PackCase{0, 0, 255, 16711680},
                                         PackCase{255, 255, 255, 0xFFFFFF}, PackCase{128, 128, 128, 0x808080},
                                         PackCase{256, 0, 0, 256},             // carries into green
                                         PackCase{300, 0, 0, 0x012C},          // red 44, green 1
                                         PackCase{-16, 1, 0, 240},             // borrows from green
                                         PackCase{0, 0, 256, 0x01000000},      // bit 24
                                         PackCase{256, 256, 256, 0x01010100},  // grey 256
                                         PackCase{-1, 0, 0, -1},               // negative: a system colour
                                         PackCase{0, 0, -1, -65536},           // system colour of index 0
                                         PackCase{-1, -1, -1, -65793},         // grey -1
                                         PackCase{0, 0, 40000, -1673527296},   // 40000 x 65536 wraps
                                         PackCase{0, 0, 32768, std::numeric_limits<std::int32_t>::min()},
                                         PackCase{std::numeric_limits<std::int32_t>::max(), 1, 0,
                                                  std::numeric_limits<std::int32_t>::min() + 255},
                                         PackCase{std::numeric_limits<std::int32_t>::min(), 0, -1,
                                                  std::numeric_limits<std::int32_t>::max() - 65535}));

static_assert(RgbToColor(255, 255, 255) == clWhite, "usable in constant expressions");

struct ResolveCase {
    TColor color;
    Rgb expected;
};

void PrintTo(const ResolveCase& c, std::ostream* os)
{
    *os << "TColor " << c.color;
}

class ColorResolution : public testing::TestWithParam<ResolveCase> {};

TEST_P(ColorResolution, GivesTheDrawnColour)
{
    const ResolveCase& c = GetParam();
    EXPECT_EQ(resolveColor(c.color), c.expected) << "TColor " << c.color;
}

INSTANTIATE_TEST_SUITE_P(Plain, ColorResolution,
                         testing::Values(ResolveCase{clBlack, {0, 0, 0}}, ResolveCase{clWhite, {255, 255, 255}},
                                         ResolveCase{clRed, {255, 0, 0}}, ResolveCase{clBlue, {0, 0, 255}},
                                         ResolveCase{clTeal, {0, 128, 128}},
                                         ResolveCase{0x123456, {0x56, 0x34, 0x12}}));

// Values from $01000000 to $7FFFFFFF draw as their low 24 bits.
INSTANTIATE_TEST_SUITE_P(Above24Bits, ColorResolution,
                         testing::Values(ResolveCase{0x01000000, {0, 0, 0}},
                                         ResolveCase{0x01ABCDEF, {0xEF, 0xCD, 0xAB}},
                                         ResolveCase{0x01010100, {0, 1, 1}}, ResolveCase{0x7FFFFFFF, {255, 255, 255}}));

// Whatever the bits above the low byte, the low byte picks the colour: the
// first and last entries of the table and a few between.
TEST(ColorResolution, NegativeValuesNameSystemColoursByTheirLowByte)
{
    const std::pair<std::uint32_t, Rgb> entries[] = {
        {0, {200, 200, 200}},  {5, {255, 255, 255}},  {8, {0, 0, 0}},      {13, {0, 120, 215}},
        {15, {240, 240, 240}}, {24, {255, 255, 225}}, {26, {0, 102, 204}}, {30, {240, 240, 240}},
    };
    for (const auto& [index, expected] : entries) {
        for (const std::uint32_t high : {0xFF000000u, 0x80000000u, 0xFFFFFF00u, 0x8ABCDE00u}) {
            const auto color = static_cast<TColor>(high | index);
            EXPECT_EQ(resolveColor(color), expected) << std::hex << "TColor 0x" << static_cast<std::uint32_t>(color);
        }
    }
}

TEST(ColorResolution, SystemIndicesPastTheTableAreBlack)
{
    EXPECT_EQ(resolveColor(static_cast<TColor>(0xFF000000u | kSystemColorCount)), kBlack);
    EXPECT_EQ(resolveColor(-1), kBlack);  // index 255
}

TEST(ColorResolution, WindowColoursUsedByTheWindow)
{
    EXPECT_EQ(resolveColor(clWindowText), kBlack);
    EXPECT_EQ(resolveColor(clBtnFace), (Rgb{240, 240, 240}));
    EXPECT_EQ(resolveColor(RgbToColor(15, 0, -256)), resolveColor(clBtnFace));
}

}  // namespace
