// drawComparisonStimulus: surround and outlined square for each size, the
// order of reads, and a bad surround level.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_fields.h"
#include "raster_expect.h"
#include "shared/core/errors.h"
#include "stimulus/core/drawings.h"

namespace {

// Checks drawComparisonStimulus by comparing the panel's raster, pixel by pixel, with a picture
// computed by outlinedSquare. A test sets texts and size in a FakeFields, draws into a fresh
// TImage, then looks at the raster, the log of field reads and sometimes a repaint counter. The
// surround text must be read before the size, as kReadOrder states, so a text that fails to
// convert stops the call with only Edit6 logged.
const std::vector<std::string> kReadOrder{"Edit6", "size"};

// A white square with a black outline over the given pixels, on a framed
// surround.
ExpectedPicture outlinedSquare(std::optional<PixelBox> square, Rgb surround)
{
    return [=](std::int32_t x, std::int32_t y) {
        // The square is tested first, so it covers surround and frame alike; without a square
        // (size 0) only those two remain.
        if (square && square->contains(x, y))
            return square->onBorder(x, y) ? kBlack : kWhite;
        return onPanelFrame(x, y) ? kBlack : surround;
    };
}

TEST(ComparisonStimulus, DefaultFieldsGiveAnOutlineOnWhite)
{
    TImage panel;
    int repaints = 0;
    panel.setRepaintRequest([&] { ++repaints; });
    FakeFields fields;

    drawComparisonStimulus(panel, fields);

    EXPECT_TRUE(rasterMatches(*panel.raster(), outlinedSquare(PixelBox{185, 185, 214, 214}, kWhite)));
    EXPECT_EQ(panel.raster()->format(), PixelFormat::Screen);  // never converted
    EXPECT_EQ(fields.reads, kReadOrder);
    EXPECT_GT(repaints, 0);
    PanelCanvas& canvas = panel.Canvas();
    EXPECT_EQ(canvas.Pen.Style, psSolid);
    EXPECT_EQ(canvas.Pen.Color, clBlack);
    EXPECT_EQ(canvas.Brush.Color, clWhite);
}

struct SizeCase {
    std::int32_t size;
    std::optional<PixelBox> square;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SizeCase.
void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << "size " << c.size;
}

class ComparisonSize : public testing::TestWithParam<SizeCase> {};

TEST_P(ComparisonSize, DrawsTheSolidPenSquare)
{
    TImage panel;
    FakeFields fields;
    // A mid-grey surround keeps the white fill distinguishable from the background, which the
    // default white would not.
    fields.texts[NumericField::Edit6] = "128";
    fields.size = GetParam().size;

    drawComparisonStimulus(panel, fields);

    EXPECT_TRUE(rasterMatches(*panel.raster(), outlinedSquare(GetParam().square, Rgb{128, 128, 128})));
}

// The boxes are size pixels wide and start at 200 minus half the size, with halves rounded to the
// even number: 29 gives 14.5, so 14 and a left edge of 186, while 31 gives 15.5, so 16 and 184.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ComparisonSize,
    testing::Values(SizeCase{0, std::nullopt}, SizeCase{1, PixelBox{200, 200, 200, 200}},
                    SizeCase{2, PixelBox{199, 199, 200, 200}}, SizeCase{29, PixelBox{186, 186, 214, 214}},
                    SizeCase{30, PixelBox{185, 185, 214, 214}}, SizeCase{31, PixelBox{184, 184, 214, 214}},
                    SizeCase{120, PixelBox{140, 140, 259, 259}}, SizeCase{255, PixelBox{72, 72, 326, 326}}),
    [](const auto& testInfo) { return "Size" + std::to_string(testInfo.param.size); });

struct SurroundCase {
    // Becomes part of the test's name, where GoogleTest accepts no minus sign, hence "MinusOne".
    const char* name;
    const char* level;
    Rgb drawn;
};

void PrintTo(const SurroundCase& c, std::ostream* os)
{
    *os << "level \"" << c.level << "\"";
}

class ComparisonSurround : public testing::TestWithParam<SurroundCase> {};

TEST_P(ComparisonSurround, GreyLevelIsNotClamped)
{
    TImage panel;
    FakeFields fields;
    fields.texts[NumericField::Edit6] = GetParam().level;

    drawComparisonStimulus(panel, fields);

    EXPECT_TRUE(rasterMatches(*panel.raster(), outlinedSquare(PixelBox{185, 185, 214, 214}, GetParam().drawn)));
}

// The colours fit level times $010101 with red in the lowest byte: 128 gives $808080, and 256
// gives red 0, green 1, blue 1. For -1 the product is $FFFEFEFF, whose low byte is the 255 noted
// below.
INSTANTIATE_TEST_SUITE_P(Levels, ComparisonSurround,
                         testing::Values(SurroundCase{"White", "255", {255, 255, 255}},
                                         SurroundCase{"MidGrey", "$80", {128, 128, 128}},
                                         SurroundCase{"Black", "0", {0, 0, 0}},
                                         SurroundCase{"Above255", "256", {0, 1, 1}},  // $01010100: bit 24 set
                                         SurroundCase{"MinusOne", "-1", {0, 0, 0}}),  // system index 255
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ComparisonStimulus, BadSurroundAtTheFirstCallLeavesNoRaster)
{
    TImage panel;
    int repaints = 0;
    panel.setRepaintRequest([&] { ++repaints; });
    FakeFields fields;
    fields.texts[NumericField::Edit6] = " ";

    EXPECT_THROW(
        {
            try {
                drawComparisonStimulus(panel, fields);
            } catch (const EConvertError& e) {
                EXPECT_STREQ(e.what(), "' ' は整数ではありません");
                // Rethrown so that the enclosing EXPECT_THROW still sees the exception after the
                // message is checked.
                throw;
            }
        },
        EConvertError);

    EXPECT_EQ(panel.raster(), nullptr);
    EXPECT_EQ(fields.reads, std::vector<std::string>{"Edit6"});
    EXPECT_EQ(repaints, 0);
}

TEST(ComparisonStimulus, BadSurroundLaterKeepsThePreviousPicture)
{
    TImage panel;
    FakeFields first;
    first.texts[NumericField::Edit6] = "128";
    first.size = 120;
    drawComparisonStimulus(panel, first);
    const auto before = snapshotOf(*panel.raster());
    int repaints = 0;
    // Installed after the first drawing, so only repaints from the failing call count.
    panel.setRepaintRequest([&] { ++repaints; });

    FakeFields fields;
    fields.texts[NumericField::Edit6] = "12a";
    // Differs from the first size, so a partly drawn second picture would show up against the
    // snapshot.
    fields.size = 31;
    EXPECT_THROW(drawComparisonStimulus(panel, fields), EConvertError);

    EXPECT_TRUE(rasterMatches(*panel.raster(), before));
    EXPECT_EQ(fields.reads, std::vector<std::string>{"Edit6"});
    EXPECT_EQ(repaints, 0);
}

TEST(ComparisonStimulus, EachCallRepaintsTheWholePanel)
{
    TImage panel;
    FakeFields fields;
    // The large square goes first: its outline at 72 to 326 lies far outside the later 2-pixel
    // square, so any remnant fails the comparison.
    fields.size = 255;
    drawComparisonStimulus(panel, fields);
    fields.texts[NumericField::Edit6] = "128";
    fields.size = 2;

    drawComparisonStimulus(panel, fields);

    EXPECT_TRUE(rasterMatches(*panel.raster(), outlinedSquare(PixelBox{199, 199, 200, 200}, Rgb{128, 128, 128})));
}

}  // namespace
