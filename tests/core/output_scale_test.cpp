// The scale factors that cancel a Wayland compositor's output scales, Qt's
// choice of platform that decides whether they are set at all, and when a
// window's scale may be cancelled while the program runs.
#include <gtest/gtest.h>

#include "app/core/output_scale.h"

namespace {

// Runs the scaling decisions as plain functions of numbers and strings, so that no window or
// compositor is needed. Each group pairs a case struct with a printer, which names the case in a
// failure, and a test body that feeds the case to one function. The first groups are stateless:
// output scales become factors, environment values become a platform choice, and one look at a
// window becomes a step. The last group runs a sequence of looks against one set of marks, so its
// results depend on the order of the looks.
struct FactorCase {
    const char* what;
    std::vector<WaylandOutput> outputs;
    ScaleFactors expected;
};

// GoogleTest finds this overload through the argument's type; without it a failure would show the
// struct as raw bytes.
void PrintTo(const FactorCase& c, std::ostream* os)
{
    *os << c.what;
}

class CancellingFactors : public testing::TestWithParam<FactorCase> {};

TEST_P(CancellingFactors, GiveEveryOutputOneDevicePixelPerPixel)
{
    const ScaleFactors factors = cancellingFactors(GetParam().outputs);
    // Compared exactly, so the expected values also pin the digits written: a scale of 3 must give
    // 0.3333333333333333, not a shorter rounding.
    EXPECT_EQ(factors.global, GetParam().expected.global);
    EXPECT_EQ(factors.perScreen, GetParam().expected.perScreen);
}

// The global factor is one over the first output's scale, and an output is listed per screen where
// that factor alone does not cancel its own. With scales 2, 3, 2 and 1 the global factor is 0.5;
// the second output needs 1 / (3 * 0.5) = 0.666..., the third nothing, the fourth 1 / (1 * 0.5) =
// 2. A third value in an output replaces its whole-number scale: 2 drawn at 1.25 gives 1 / 1.25 =
// 0.8.
INSTANTIATE_TEST_SUITE_P(
    Outputs, CancellingFactors,
    testing::Values(
        FactorCase{"no output", {}, {"1", ""}}, FactorCase{"scale 1", {{"eDP-1", 1}}, {"1", ""}},
        FactorCase{"scale 2", {{"eDP-1", 2}}, {"0.5", ""}},
        FactorCase{"scale 3", {{"eDP-1", 3}}, {"0.3333333333333333", ""}},
        FactorCase{"two at scale 2", {{"eDP-1", 2}, {"DP-1", 2}}, {"0.5", ""}},
        FactorCase{"first 1, second 2", {{"eDP-1", 1}, {"DP-1", 2}}, {"1", "DP-1=0.5"}},
        FactorCase{"first 2, second 1", {{"eDP-1", 2}, {"DP-1", 1}}, {"0.5", "DP-1=2"}},
        FactorCase{"first 2, then 3 and 1",
                   {{"eDP-1", 2}, {"DP-1", 3}, {"DP-2", 2}, {"HDMI-A-1", 1}},
                   {"0.5", "DP-1=0.6666666666666666;HDMI-A-1=2"}},
        FactorCase{"a scale of 0 counts as 1", {{"eDP-1", 0}, {"DP-1", 1}}, {"1", ""}},
        FactorCase{"drawn at a fractional 125 %", {{"eDP-1", 2, 1.25}}, {"0.8", ""}},
        FactorCase{
            "fractional 150 %, then 100 %", {{"eDP-1", 2, 1.5}, {"DP-1", 1, 1}}, {"0.6666666666666666", "DP-1=1.5"}},
        FactorCase{"200 % and a fractional 125 %", {{"eDP-1", 2, 2}, {"DP-1", 2, 1.25}}, {"0.5", "DP-1=1.6"}}));

struct PlatformCase {
    // A null pointer in any of the three strings stands for a variable that is not set.
    const char* platform;
    const char* waylandDisplay;
    const char* session;
    bool wayland;
};

// Each pointer is tested before it is streamed, because streaming a null character pointer is
// undefined.
void PrintTo(const PlatformCase& c, std::ostream* os)
{
    *os << "QT_QPA_PLATFORM " << (c.platform ? c.platform : "unset") << ", WAYLAND_DISPLAY "
        << (c.waylandDisplay ? c.waylandDisplay : "unset") << ", XDG_SESSION_TYPE "
        << (c.session ? c.session : "unset");
}

class QtPlatform : public testing::TestWithParam<PlatformCase> {};

TEST_P(QtPlatform, IsWaylandWhereQtStartsThere)
{
    const PlatformCase& c = GetParam();
    EXPECT_EQ(qtPrefersWayland(c.platform, c.waylandDisplay, c.session), c.wayland) << testing::PrintToString(c);
}

// A named platform decides alone: "xcb" wins over both Wayland variables, and "wayland" needs
// neither. In a list the first entry counts, so "xcb;wayland" is not Wayland. With no platform
// named, either of the other two variables is enough.
INSTANTIATE_TEST_SUITE_P(
    Environments, QtPlatform,
    testing::Values(PlatformCase{nullptr, nullptr, nullptr, false}, PlatformCase{nullptr, nullptr, "x11", false},
                    PlatformCase{nullptr, "wayland-0", nullptr, true},
                    PlatformCase{nullptr, "wayland-0", "x11", true},  // Qt puts Wayland first all the same
                    PlatformCase{nullptr, nullptr, "wayland", true}, PlatformCase{"", "wayland-0", nullptr, true},
                    PlatformCase{"xcb", "wayland-0", "wayland", false},
                    PlatformCase{"offscreen", "wayland-0", "wayland", false},
                    PlatformCase{"wayland", nullptr, nullptr, true},
                    PlatformCase{"wayland-egl", "wayland-0", nullptr, true},
                    PlatformCase{"xcb;wayland", "wayland-0", nullptr, false}));

struct StepCase {
    const char* what;
    double windowRatio;
    double screenScale;
    // Separates two cases with the same numbers: ratio 2 on a scale-1 screen means waiting for the
    // move when false, and showing the window again when true.
    bool justMoved;
    WindowScaleStep expected;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.what;
}

class ScaleStep : public testing::TestWithParam<StepCase> {};

TEST_P(ScaleStep, CancelsOnlyTheScaleOfTheWindowsOwnScreen)
{
    const StepCase& c = GetParam();
    // Unequal numbers alone do not rule out cancelling: a ratio of 1.25 on a scale-2 screen is
    // still cancelled, while a ratio of 1 there is not.
    EXPECT_EQ(windowScaleStep(c.windowRatio, c.screenScale, c.justMoved), c.expected);
}

// The compositor tells of a window's new output before Qt moves the window to
// that output's screen: cancelling then would cancel the wrong output's scale.
INSTANTIATE_TEST_SUITE_P(
    Windows, ScaleStep,
    testing::Values(
        StepCase{"at its screen's scale", 2, 2, false, WindowScaleStep::Cancel},
        StepCase{"moved, at the new screen's scale", 1, 1, true, WindowScaleStep::Cancel},
        StepCase{"at a fractional scale of the compositor's choice", 1.25, 2, false, WindowScaleStep::Cancel},
        StepCase{"on its way from a scale-2 screen to a scale-1 output", 1, 2, false, WindowScaleStep::AwaitMove},
        StepCase{"on its way from a scale-1 screen to a scale-2 output", 2, 1, false, WindowScaleStep::AwaitMove},
        StepCase{"moved to a scale-1 screen, still at scale 2", 2, 1, true, WindowScaleStep::ShowAgain},
        StepCase{"moved to a scale-2 screen, still at scale 1", 1, 2, true, WindowScaleStep::ShowAgain}));

// A platform ratio, a global factor and the screen factor the keeper sets
// multiply to one device pixel per pixel.
struct FactorForScreenCase {
    double platformRatio;
    double globalFactor;
};

void PrintTo(const FactorForScreenCase& c, std::ostream* os)
{
    *os << "ratio " << c.platformRatio << ", global factor " << c.globalFactor;
}

class ScreenFactor : public testing::TestWithParam<FactorForScreenCase> {};

TEST_P(ScreenFactor, CancelsThePlatformRatioBesideTheGlobalFactor)
{
    const FactorForScreenCase& c = GetParam();
    const double factor = cancellingScreenFactor(c.platformRatio, c.globalFactor);
    // Checks the product instead of a fixed factor: ratio 3 with global factor 0.5 needs 2/3,
    // since 3 * 0.5 * 2/3 = 1. The tolerance is there because values such as 1/3 have no exact
    // binary form.
    EXPECT_NEAR(c.platformRatio * c.globalFactor * factor, 1.0, 1e-12) << "screen factor " << factor;
}

// The global factor cancels the first output's scale: 1, 1/2 or 1/3 where it is 1, 2 or 3.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenFactor,
                         testing::Values(FactorForScreenCase{1, 1}, FactorForScreenCase{2, 1},
                                         FactorForScreenCase{2, 0.5}, FactorForScreenCase{1, 0.5},
                                         FactorForScreenCase{3, 0.5}, FactorForScreenCase{1.25, 1},
                                         FactorForScreenCase{1.5, 0.5}, FactorForScreenCase{2, 1.0 / 3}));

// Looks at one window in turn: whether Qt moved it to another screen since the
// look before, the ratio the platform draws it at, its screen's scale, whether
// it may be shown again, and what the look must do.
struct Look {
    bool screenChanged;
    double windowRatio;
    double screenScale;
    // Where this is false, a look that would otherwise show the window again must wait instead.
    bool canShowAgain;
    WindowScaleAction expected;
};

struct MarksCase {
    const char* what;
    // Order matters here, since what a look must do can depend on the looks before it.
    std::vector<Look> looks;
};

void PrintTo(const MarksCase& c, std::ostream* os)
{
    *os << c.what;
}

class ScaleMarks : public testing::TestWithParam<MarksCase> {};

TEST_P(ScaleMarks, ShowTheWindowAgainOnceAMoveLeftItAtTheOldScale)
{
    // Declared outside the loop so that the marks carry over from look to look, and made anew for
    // each case.
    WindowScaleMarks marks;
    const std::vector<Look>& looks = GetParam().looks;
    for (std::size_t look = 0; look < looks.size(); ++look) {
        const Look& l = looks[look];
        // Sets the mark but never clears it; clearing is left to windowScaleAction, as the last
        // check in the loop demands.
        if (l.screenChanged)
            marks.screenChanged = true;
        EXPECT_EQ(windowScaleAction(marks, l.windowRatio, l.screenScale, l.canShowAgain), l.expected)
            << "look " << look + 1;
        // A mark left standing would make a later look count as just moved, and ratio 2 on a
        // scale-1 screen would then show the window again where it has to wait.
        EXPECT_FALSE(marks.screenChanged) << "look " << look + 1 << " left the screen-changed mark";
    }
}

using A = WindowScaleAction;
// The marks must also remember that the window was shown again: the same look of 2 against 1 gives
// ShowAgain first and Wait the second time, even with a new screen change. A Cancel in between
// ends that memory, so in the third case the move to 1 against 2 may show the window again.
INSTANTIATE_TEST_SUITE_P(
    Windows, ScaleMarks,
    testing::Values(
        MarksCase{"moved, at the new screen's scale at once", {{true, 1, 1, true, A::Cancel}}},
        MarksCase{"moved, still at the old scale: shown again once, however long it stays so",
                  {{true, 2, 1, true, A::ShowAgain}, {true, 2, 1, true, A::Wait}, {false, 2, 1, true, A::Wait}}},
        MarksCase{"shown again, at its screen's scale, then moved again: shown again again",
                  {{true, 2, 1, true, A::ShowAgain}, {true, 1, 1, true, A::Cancel}, {true, 1, 2, true, A::ShowAgain}}},
        MarksCase{"a move serves the look after it only: later, on its way to another output, waited on",
                  {{true, 1, 1, true, A::Cancel}, {false, 2, 1, true, A::Wait}, {true, 2, 2, true, A::Cancel}}},
        MarksCase{"a dialog, moved and still at the old scale, is never shown again",
                  {{true, 2, 1, false, A::Wait}, {false, 1, 1, false, A::Cancel}}},
        MarksCase{"moved to an output at a fractional scale the compositor gives: cancelled, not shown again",
                  {{true, 1.25, 2, true, A::Cancel}, {true, 1.5, 1, true, A::Cancel}}}));

}  // namespace
