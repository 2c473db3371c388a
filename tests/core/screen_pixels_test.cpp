// Whether a compositor shows a window one raster pixel per screen pixel,
// from the scale Qt draws at and the output's mode and size in the
// compositor's units, and the words the program says where it does not.
#include <gtest/gtest.h>

#include "app/core/output_scale.h"
#include "app/core/screen_pixels.h"

namespace {

// The sizes are the mode in pixels, then the same output in the compositor's units; the whole
// scale is given separately and need not equal their ratio. A test that needs drawScale sets it
// afterwards.
WaylandOutput output(int scale, int modeWidth, int modeHeight, int logicalWidth, int logicalHeight)
{
    return {"DP-1", scale, 0, modeWidth, modeHeight, logicalWidth, logicalHeight};
}

struct ShownCase {
    // Free text with spaces and percent signs, which googletest does not accept in test names, so
    // the cases are numbered and this label is printed with them.
    const char* what;
    // What Qt draws at, as opposed to the whole scale stored in the output.
    double drawScale;
    WaylandOutput output;
    bool oneToOne;
};

void PrintTo(const ShownCase& c, std::ostream* os)
{
    *os << c.what;
}

class ShownOneToOne : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownOneToOne, WhereTheCompositorScalesTheWindowAsQtDrawsIt)
{
    // The units times the draw scale must give back the mode, allowing for rounded units: 1097 *
    // 1.75 = 1919.75 counts as 1920, but 1104 * 209/120 = 1922.8 does not. Units equal to the mode
    // at a whole scale, and missing sizes, count as one to one, so incomplete data raises no
    // complaint.
    EXPECT_EQ(shownOneToOne(GetParam().drawScale, GetParam().output), GetParam().oneToOne);
}

// GNOME offers 1920 x 1080 at 40/23 (1104 x 621 units): Qt's steps of 1/120
// give 208/120 or 209/120, which neither reach.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ShownOneToOne,
    testing::Values(
        ShownCase{"100 %", 1, output(1, 1920, 1080, 1920, 1080), true},
        ShownCase{"200 %", 2, output(2, 1920, 1080, 960, 540), true},
        ShownCase{"300 %", 3, output(3, 2880, 1620, 960, 540), true},
        ShownCase{"125 % drawn at 150/120", 1.25, output(2, 1920, 1080, 1536, 864), true},
        ShownCase{"150 % drawn at 180/120", 1.5, output(2, 1920, 1080, 1280, 720), true},
        ShownCase{"KDE's 175 %, its units rounded", 1.75, output(2, 1920, 1080, 1097, 617), true},
        ShownCase{"GNOME's 173.91 % drawn at 209/120", 209.0 / 120, output(2, 1920, 1080, 1104, 621), false},
        ShownCase{"GNOME's 173.91 % drawn at 208/120", 208.0 / 120, output(2, 1920, 1080, 1104, 621), false},
        ShownCase{"125 % drawn at the whole scale 2", 2, output(2, 1920, 1080, 1536, 864), false},
        ShownCase{"200 % drawn at 1", 1, output(2, 1920, 1080, 960, 540), false},
        ShownCase{"a turned output", 2, output(2, 1920, 1080, 540, 960), true},
        ShownCase{"units given as the mode at a whole scale", 2, output(2, 1920, 1080, 1920, 1080), true},
        ShownCase{"sizes not given", 2, output(1, 0, 0, 0, 0), true}));

TEST(CompositorScale, IsTheModeOverTheUnits)
{
    // 1920 / 1536 = 1.25, although the output's whole scale is 2.
    EXPECT_DOUBLE_EQ(compositorScale(output(2, 1920, 1080, 1536, 864)), 1.25);
    EXPECT_DOUBLE_EQ(compositorScale(output(2, 1920, 1080, 1104, 621)), 1920.0 / 1104);
    // On a turned output the long side is set against the long side, 1920 / 960 = 2; width over
    // width would give 1920 / 540.
    EXPECT_DOUBLE_EQ(compositorScale(output(2, 1920, 1080, 540, 960)), 2);
    // Without units there is no ratio, and 0 says so instead of a division by zero.
    EXPECT_EQ(compositorScale(output(2, 1920, 1080, 0, 0)), 0);
}

TEST(FractionalScale, IsTheCompositorsScaleInStepsOf120ths)
{
    EXPECT_DOUBLE_EQ(fractionalScale(output(2, 1920, 1080, 1536, 864)), 150.0 / 120);
    EXPECT_DOUBLE_EQ(fractionalScale(output(2, 1920, 1080, 1440, 810)), 160.0 / 120);
    // The nearest step is taken: 1920 / 1104 * 120 = 208.7, so 209. The units 1097 below give
    // 210.03, so 210, which undoes the rounding of the units at 175 %.
    EXPECT_DOUBLE_EQ(fractionalScale(output(2, 1920, 1080, 1104, 621)), 209.0 / 120);
    EXPECT_DOUBLE_EQ(fractionalScale(output(2, 1920, 1080, 1097, 617)), 210.0 / 120);
}

TEST(AwaitsFractionalScale, OnlyWhileQtDrawsAtTheWholeScaleOfAFractionalOne)
{
    // Its whole scale is 2 while its fractional one is 1.25, the state in which Qt may first draw
    // at 2.
    WaylandOutput at125 = output(2, 1920, 1080, 1536, 864);
    at125.drawScale = 1.25;
    EXPECT_TRUE(awaitsFractionalScale(2, at125));
    // Already at the fractional scale, so there is nothing left to wait for.
    EXPECT_FALSE(awaitsFractionalScale(1.25, at125));
    EXPECT_FALSE(awaitsFractionalScale(1, at125));  // drawn at another output's scale: for the keeper's move rules
    WaylandOutput at200 = output(2, 1920, 1080, 960, 540);
    at200.drawScale = 2;
    // Here the fractional and the whole scale are the same, and drawing at 2 is final.
    EXPECT_FALSE(awaitsFractionalScale(2, at200));
    // Same sizes as at125 but with drawScale left unset; the 125 % in the sizes alone must not
    // cause waiting.
    WaylandOutput wholeOnly = output(2, 1920, 1080, 1536, 864);  // Qt 6.4, or no fractional scales offered
    EXPECT_FALSE(awaitsFractionalScale(2, wholeOnly));
}

TEST(Percent, AsTheDisplaySettingsWriteIt)
{
    EXPECT_EQ(percent(1), "100 %");
    EXPECT_EQ(percent(1.25), "125 %");
    EXPECT_EQ(percent(1.5), "150 %");
    // Two decimals, rounded: 40 / 23 = 1.73913 gives 173.91, and 5 / 3 gives 166.67. Whole
    // percentages are written without decimals.
    EXPECT_EQ(percent(40.0 / 23), "173.91 %");
    EXPECT_EQ(percent(5.0 / 3), "166.67 %");
    EXPECT_EQ(percent(209.0 / 120), "174.17 %");
}

TEST(Notices, NameTheOutputItsScaleAndWhatToDo)
{
    // The arguments are the output's name, the compositor's scale and the scale Qt draws at;
    // swapping the last two would exchange 125 % and 200 % in the text.
    EXPECT_EQ(notOneToOneNotice("Meta-0", 1.25, 2),
              "sizematch: on the output Meta-0 at 125 % the panels are not one image pixel per screen pixel: Qt "
              "draws the window at 200 %. Set that output to 100 %, 200 % or 300 % in the display settings, then "
              "start the program again.");
    // Names the output the window left, since moving back there is the first remedy offered.
    EXPECT_EQ(unfollowedMoveNotice("Meta-1", 1, 2),
              "sizematch: the window has left the output Meta-1 at 100 % for one at 200 %, which Qt has not "
              "followed: the panels are not one image pixel per screen pixel. Move the window back to Meta-1, or "
              "start the program again on the output it is on.");
}

TEST(MixedScalesNotice, NamesEachOutputWhereTheirScalesDiffer)
{
    // The scales come from mode over units, 1920 / 960 = 200 % and 1920 / 1920 = 100 %, and the
    // outputs are listed in the order given.
    EXPECT_EQ(mixedScalesNotice({output(2, 1920, 1080, 960, 540), {"HDMI-A-1", 1, 0, 1920, 1080, 1920, 1080}}),
              "sizematch: the outputs have different scales (DP-1 200 %, HDMI-A-1 100 %): where the window lies "
              "across two of them, it is not one image pixel per screen pixel on one of them. Keep the window "
              "wholly on one output.");
    // Fractional scales that share a whole one differ all the same.
    EXPECT_NE(mixedScalesNotice({output(2, 1920, 1080, 1536, 864), {"HDMI-A-1", 2, 0, 1920, 1080, 1280, 720}}), "");
    // Without sizes, the whole scales.
    EXPECT_NE(mixedScalesNotice({{"DP-1", 2}, {"HDMI-A-1", 1}}), "");
    // Different modes but the same scale, 1920 / 960 = 3840 / 1920 = 2, so there is nothing to
    // say.
    EXPECT_EQ(mixedScalesNotice({output(2, 1920, 1080, 960, 540), {"HDMI-A-1", 2, 0, 3840, 2160, 1920, 1080}}), "");
    // One output, or none, cannot differ from another; the empty string means no notice.
    EXPECT_EQ(mixedScalesNotice({output(1, 1920, 1080, 1920, 1080)}), "");
    EXPECT_EQ(mixedScalesNotice({}), "");
}

}  // namespace
