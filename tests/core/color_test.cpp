// TColor packing by RgbToColor and the colour that reaches the pixels.
#include <limits>
#include <utility>

#include <gtest/gtest.h>

#include "raster_expect.h"
#include "stimulus/core/color.h"

namespace {

// The components are full 32-bit integers, not bytes, so that cases can go below 0 and above 255.
struct PackCase {
    std::int32_t r, g, b;
    TColor expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter;
// without it a failure would show the struct's raw bytes.
void PrintTo(const PackCase& c, std::ostream* os)
{
    *os << "RgbToColor(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class RgbToColorPacking : public testing::TestWithParam<PackCase> {};

// The expected values follow red + 256 * green + 65536 * blue, taken modulo 2^32 and read as a
// signed number. No component is clamped or masked first, so an excess carries into the next one:
// 300 is 256 + 44, which leaves red 44 and green 1.
TEST_P(RgbToColorPacking, WrapsIn32Bits)
{
    const PackCase& c = GetParam();
    EXPECT_EQ(RgbToColor(c.r, c.g, c.b), c.expected) << c.r << ", " << c.g << ", " << c.b;
}

// The last two cases push the sum over each end of the range. The largest integer plus 256 wraps
// to the smallest plus 255, and the smallest minus 65536 wraps to the largest minus 65535.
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

// The input is a packed value, not three components, so these cases test the resolving step
// without relying on RgbToColor.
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

// Red is in the low byte and blue in the third, the reverse of the usual RGB notation: 0x123456
// draws as red 0x56, green 0x34, blue 0x12. The value with three different bytes is the one that
// catches a swap of any two channels.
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

// Whatever the bits above the low byte, the low byte picks the colour. Every
// entry is written here as the desktop theme gives it, so that a slip in any
// one of them shows.
TEST(ColorResolution, NegativeValuesNameSystemColoursByTheirLowByte)
{
    // The array takes its length from kSystemColorCount. If that count shrinks, the list has too
    // many entries and no longer compiles; if it grows, the extra entries get default values and
    // need their real colours added here.
    const Rgb expected[kSystemColorCount] = {
        {200, 200, 200},  // 0
        {0, 0, 0},        // 1
        {153, 180, 209},  // 2
        {191, 205, 219},  // 3
        {240, 240, 240},  // 4
        {255, 255, 255},  // 5
        {100, 100, 100},  // 6
        {0, 0, 0},        // 7
        {0, 0, 0},        // 8
        {0, 0, 0},        // 9
        {180, 180, 180},  // 10
        {244, 247, 252},  // 11
        {171, 171, 171},  // 12
        {0, 120, 215},    // 13
        {255, 255, 255},  // 14
        {240, 240, 240},  // 15
        {160, 160, 160},  // 16
        {109, 109, 109},  // 17
        {0, 0, 0},        // 18
        {0, 0, 0},        // 19
        {255, 255, 255},  // 20
        {105, 105, 105},  // 21
        {227, 227, 227},  // 22
        {0, 0, 0},        // 23
        {255, 255, 225},  // 24
        {0, 0, 0},        // 25
        {0, 102, 204},    // 26
        {185, 209, 234},  // 27
        {215, 228, 242},  // 28
        {0, 120, 215},    // 29
        {240, 240, 240},  // 30
    };
    for (std::uint32_t index = 0; index < kSystemColorCount; ++index) {
        // Each pattern has bit 31 set, which makes the value negative, and a zero low byte that
        // takes the index. The bits between vary to show that they are ignored: 0x8ABCDE00 with
        // index 13 is 0x8ABCDE0D and must still give {0, 120, 215}.
        for (const std::uint32_t high : {0xFF000000u, 0x80000000u, 0xFFFFFF00u, 0x8ABCDE00u}) {
            const auto color = static_cast<TColor>(high | index);
            EXPECT_EQ(resolveColor(color), expected[index])
                << std::hex << "TColor 0x" << static_cast<std::uint32_t>(color);
        }
    }
}

// The whole low byte is the index: 32 is not 0 again, nor 45 13.
TEST(ColorResolution, SystemIndicesPastTheTableAreBlack)
{
    // Index 32 cut to five bits would be 0 and give {200, 200, 200}, and 45 would be 13 and give
    // {0, 120, 215}. Neither is black, so a lookup that wraps round fails here.
    for (std::uint32_t index = kSystemColorCount; index <= 0xFF; ++index) {
        for (const std::uint32_t high : {0xFF000000u, 0x80000000u}) {
            const auto color = static_cast<TColor>(high | index);
            EXPECT_EQ(resolveColor(color), kBlack) << std::hex << "TColor 0x" << static_cast<std::uint32_t>(color);
        }
    }
    EXPECT_EQ(resolveColor(-1), kBlack);  // index 255
}

// Ties the named constants to their table entries, and shows that a packed sum can land on a
// system colour too.
TEST(ColorResolution, WindowColoursUsedByTheWindow)
{
    EXPECT_EQ(resolveColor(clWindowText), kBlack);
    EXPECT_EQ(resolveColor(clBtnFace), (Rgb{240, 240, 240}));
    // 15 - 256 * 65536 is 0xFF00000F as a 32-bit pattern: negative, with low byte 15, the entry
    // that holds {240, 240, 240}.
    EXPECT_EQ(resolveColor(RgbToColor(15, 0, -256)), resolveColor(clBtnFace));
}

}  // namespace
