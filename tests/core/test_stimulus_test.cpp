// DrawTestStimulus: the picture for the default and unusual fields, the order
// in which fields are read, and what a bad field leaves behind.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_fields.h"
#include "raster_expect.h"
#include "shared/core/errors.h"
#include "stimulus/core/drawings.h"

namespace {

// The fields in the order the drawing reads them.
const std::vector<NumericField> kReadOrder{NumericField::Edit2, NumericField::Edit7, NumericField::Edit9,
                                           NumericField::Edit1, NumericField::Edit5, NumericField::Edit8,
                                           NumericField::Edit10};

// The first count fields of the order by name, as FakeFields logs its reads.
std::vector<std::string> namesOfFirst(std::size_t count)
{
    std::vector<std::string> names;
    // Count must not exceed the size of kReadOrder, which is indexed without a check.
    for (std::size_t i = 0; i < count; ++i)
        names.emplace_back(fieldName(kReadOrder[i]));
    return names;
}

// A square of the given colour over the given pixels, on a background with a
// black frame.
ExpectedPicture squareOnBackground(std::optional<PixelBox> square, Rgb squareColor, Rgb background)
{
    // Captures by value, because the returned function is called after the parameters are gone.
    return [=](std::int32_t x, std::int32_t y) {
        // The square is tested before the frame, as it is drawn later and covers the frame where
        // they meet. Both ends of a PixelBox belong to it, and no box means no square.
        if (square && square->contains(x, y))
            return squareColor;
        return onPanelFrame(x, y) ? kBlack : background;
    };
}

// The default side of 60 gives edges at 170 and 230; the clear pen leaves out the last column and
// row, so the box ends at 228.
const ExpectedPicture kDefaultPicture = squareOnBackground(PixelBox{170, 170, 228, 228}, kRed, kBlue);

TEST(DrawTestStimulus, DefaultFieldsGiveARedSquareOnBlueWithABlackFrame)
{
    TImage panel;
    FakeFields fields;

    // One call reads the fields, draws background, frame and square, and converts the raster; the
    // checks below look at each of these results.
    DrawTestStimulus(panel, fields);

    EXPECT_TRUE(rasterMatches(*panel.raster(), kDefaultPicture));
    EXPECT_EQ(panel.raster()->format(), PixelFormat::Bits24);
    // Compares the whole log, so an extra, repeated or reordered read fails as well as a missing
    // one.
    EXPECT_EQ(fields.reads, namesOfFirst(kReadOrder.size()));
    PanelCanvas& canvas = panel.Canvas();
    // The canvas keeps the state of the last step: a clear pen, still black from the frame, and a
    // brush in the square's colour.
    EXPECT_EQ(canvas.Pen.Style, psClear);
    EXPECT_EQ(canvas.Pen.Color, clBlack);
    EXPECT_EQ(canvas.Brush.Color, RgbToColor(255, 0, 0));
}

TEST(DrawTestStimulus, EveryTrialDrawsTheFrameWhateverCameBefore)
{
    TImage panel;
    FakeFields fields;
    fields.texts[NumericField::Edit7] = "255";
    fields.texts[NumericField::Edit1] = "401";  // the square covers the whole panel, frame included
    DrawTestStimulus(panel, fields);
    // Confirms the premise that the first trial painted over the frame, here at its bottom-right
    // corner.
    EXPECT_EQ(panel.raster()->pixel(399, 399), kRed);

    FakeFields defaults;
    // Uses the same panel, whose pen was left clear and whose raster is already 24-bit. The
    // drawing has to make the pen visible again, or the second picture would have no frame.
    DrawTestStimulus(panel, defaults);

    EXPECT_TRUE(rasterMatches(*panel.raster(), kDefaultPicture));
}

struct SideCase {
    const char* name;
    // Kept as text because the drawing parses it, which lets a case use the hexadecimal form
    // "$3C".
    const char* side;
    std::optional<PixelBox> square;  // the pixels of the panel the square fills
};

void PrintTo(const SideCase& c, std::ostream* os)
{
    *os << "side \"" << c.side << "\"";
}

class TestStimulusSide : public testing::TestWithParam<SideCase> {};

TEST_P(TestStimulusSide, FillsTheClearPenSquare)
{
    TImage panel;
    FakeFields fields;
    fields.texts[NumericField::Edit1] = GetParam().side;

    DrawTestStimulus(panel, fields);

    // Colours stay at their defaults, so only the box varies, and with no box the background and
    // frame must be untouched.
    EXPECT_TRUE(rasterMatches(*panel.raster(), squareOnBackground(GetParam().square, kRed, kBlue)));
    EXPECT_EQ(panel.raster()->format(), PixelFormat::Bits24);
}

// The boxes follow from left = 200 - side / 2, with halves rounded to even, and right = left +
// side; the last pixel filled is right - 2. For 61 that is 170 and 231, so 170 to 229; for 63, 168
// and 231. A side of 1 leaves no pixel. With -60 the edges are swapped, 230 and 170, and fill the
// same box as 60. Large sides are clipped to the panel.
INSTANTIATE_TEST_SUITE_P(
    Sides, TestStimulusSide,
    testing::Values(SideCase{"Zero", "0", std::nullopt}, SideCase{"One", "1", std::nullopt},
                    SideCase{"Sixty", "60", PixelBox{170, 170, 228, 228}},
                    SideCase{"SixtyOne", "61", PixelBox{170, 170, 229, 229}},
                    SideCase{"SixtyTwo", "62", PixelBox{169, 169, 229, 229}},
                    SideCase{"SixtyThree", "63", PixelBox{168, 168, 229, 229}},
                    // 399 and 400 leave the last two and the last column and row as the background left them.
                    SideCase{"ThreeNinetyNine", "399", PixelBox{0, 0, 397, 397}},
                    SideCase{"FourHundred", "400", PixelBox{0, 0, 398, 398}},
                    SideCase{"FourHundredOne", "401", PixelBox{0, 0, 399, 399}},
                    SideCase{"FiveHundred", "500", PixelBox{0, 0, 399, 399}},
                    SideCase{"MinusSixty", "-60", PixelBox{170, 170, 228, 228}},
                    SideCase{"MinusOne", "-1", std::nullopt},
                    SideCase{"Int32Max", "2147483647", PixelBox{0, 0, 399, 399}},
                    SideCase{"Int32Min", "-2147483648", PixelBox{0, 0, 399, 399}},
                    SideCase{"HexSixty", "$3C", PixelBox{170, 170, 228, 228}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct ColorCase {
    const char* name;
    // Texts as typed into the fields, so they may be negative, above 255 or hexadecimal.
    const char *r, *g, *b;
    // The colour after carrying, not the three numbers themselves.
    Rgb drawn;
};

void PrintTo(const ColorCase& c, std::ostream* os)
{
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class TestStimulusColor : public testing::TestWithParam<ColorCase> {};

TEST_P(TestStimulusColor, ComponentsCarryWithoutClamping)
{
    const ColorCase& c = GetParam();
    // The same three texts as the square's colour, then as the background's.
    struct Use {
        // Field names in the order red, green, blue, matching c.r, c.g and c.b below.
        std::array<NumericField, 3> rgb;
        ExpectedPicture picture;
        const char* what;
    };
    // In each use the other colour keeps its default, blue behind the square or red in it, so a
    // value that spilled over into the wrong part would show.
    const Use uses[] = {
        {{NumericField::Edit5, NumericField::Edit8, NumericField::Edit10},
         squareOnBackground(PixelBox{170, 170, 228, 228}, c.drawn, kBlue),
         "as the square's colour"},
        {{NumericField::Edit2, NumericField::Edit7, NumericField::Edit9},
         squareOnBackground(PixelBox{170, 170, 228, 228}, kRed, c.drawn),
         "as the background colour"},
    };
    for (const Use& use : uses) {
        // A new panel and new fields for each use, so neither texts nor pixels carry over from the
        // first to the second.
        TImage panel;
        FakeFields fields;
        fields.texts[use.rgb[0]] = c.r;
        fields.texts[use.rgb[1]] = c.g;
        fields.texts[use.rgb[2]] = c.b;
        DrawTestStimulus(panel, fields);
        EXPECT_TRUE(rasterMatches(*panel.raster(), use.picture)) << use.what;
    }
}

// The components are summed as red + 256 * green + 65536 * blue. Red 300 is 256 + 44, giving {44,
// 1, 0}; red -16 with green 1 is 240. Blue 259 is 256 + 3: bit 24 is ignored and 3 remains. A
// negative sum selects a system colour by its low bits: 15 with blue -256 gives number 15, the
// grey 240, while -1 is past the table and draws black.
INSTANTIATE_TEST_SUITE_P(Components, TestStimulusColor,
                         testing::Values(ColorCase{"Plain", "12", "34", "56", {12, 34, 56}},
                                         ColorCase{"RedCarriesIntoGreen", "256", "0", "0", {0, 1, 0}},
                                         ColorCase{"Red300", "300", "0", "0", {44, 1, 0}},
                                         ColorCase{"HexRed", "$100", "0", "0", {0, 1, 0}},
                                         ColorCase{"RedBorrowsFromGreen", "-16", "1", "0", {240, 0, 0}},
                                         ColorCase{"BlueSetsBit24", "0", "0", "256", {0, 0, 0}},
                                         ColorCase{"Bit24WithLowBits", "1", "2", "259", {1, 2, 3}},
                                         ColorCase{"NegativeIsSystemColour", "15", "0", "-256", {240, 240, 240}},
                                         ColorCase{"MinusOneIsPastTheSystemTable", "-1", "0", "0", {0, 0, 0}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A bad text at each field: the fields before it were read, none after it,
// and the panel keeps what was drawn before the failing step.
class TestStimulusBadField : public testing::TestWithParam<std::tuple<std::size_t, bool>> {};

TEST_P(TestStimulusBadField, StopsAtTheFieldAndLeavesWhatWasDrawn)
{
    // The first value is an index into kReadOrder; the second says whether a complete drawing came
    // before on the same panel.
    const auto [failing, earlierTrial] = GetParam();
    TImage panel;
    if (earlierTrial) {
        FakeFields defaults;
        DrawTestStimulus(panel, defaults);
    }
    FakeFields fields;
    // Green differs from both the default blue and the white of a new panel, so a background drawn
    // by this trial can be told from what was there.
    fields.texts[NumericField::Edit2] = "0";  // a green background this time
    fields.texts[NumericField::Edit7] = "255";
    fields.texts[NumericField::Edit9] = "0";
    // Set last, so that it replaces one of the three background texts when the failing index is
    // below 3. The inner space makes it no integer.
    fields.texts[kReadOrder[failing]] = "6 0";

    try {
        DrawTestStimulus(panel, fields);
        // FAIL returns from the test, so the checks below run only after an EConvertError.
        FAIL() << "no error for a bad " << fieldName(kReadOrder[failing]);
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'6 0' は整数ではありません");
    }

    // The failing field was itself read before its text was rejected, hence one more than its
    // index.
    EXPECT_EQ(fields.reads, namesOfFirst(failing + 1));
    ASSERT_NE(panel.raster(), nullptr);
    // Indices 0 to 2 are the background's colour. The background is drawn once they are read and
    // before Edit1 at index 3, so a failure from there on finds it in place.
    const bool backgroundDrawn = failing >= 3;
    if (!backgroundDrawn && earlierTrial) {
        // Nothing was drawn this time, so the earlier trial's picture stays whole.
        EXPECT_TRUE(rasterMatches(*panel.raster(), kDefaultPicture));
        EXPECT_EQ(panel.Canvas().Brush.Color, RgbToColor(255, 0, 0));  // the brush is unchanged
    } else if (!backgroundDrawn) {
        // A panel on which nothing has been drawn is white, without a frame.
        EXPECT_TRUE(rasterMatches(*panel.raster(), [](std::int32_t, std::int32_t) { return kWhite; }));
    } else {
        // Background and frame without a square: the square needs all four remaining fields, so a
        // failure at index 3 looks the same as one at 6.
        EXPECT_TRUE(rasterMatches(*panel.raster(), squareOnBackground(std::nullopt, kRed, Rgb{0, 255, 0})));
    }
    // Only a completed drawing converts the raster.
    EXPECT_EQ(panel.raster()->format(), earlierTrial ? PixelFormat::Bits24 : PixelFormat::Screen);
}

// Seven fields, each with and without an earlier trial, make 14 tests; the range must grow with
// kReadOrder.
INSTANTIATE_TEST_SUITE_P(EachField, TestStimulusBadField,
                         testing::Combine(testing::Range<std::size_t>(0, 7), testing::Bool()),
                         [](const auto& testInfo) {
                             // The field's name with the suffix keeps the 14 names distinct, as
                             // googletest requires.
                             return std::string(fieldName(kReadOrder[std::get<0>(testInfo.param)])) +
                                    (std::get<1>(testInfo.param) ? "_AfterATrial" : "_FirstTrial");
                         });

}  // namespace
