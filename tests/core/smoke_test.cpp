/*
 * Draws the stimulus once from fixed field values, held in a map in place of a form, then checks
 * the size of the encoded picture and its centre pixel.
 */
#include "export/bmp.h"
#include "stimulus/drawings.h"
#include <gtest/gtest.h>
#include <map>
#include <string>
struct F : StimulusFields {
    std::map<std::string, std::string> t{{"Edit2", "0"},   {"Edit7", "0"}, {"Edit9", "255"}, {"Edit1", "60"},
                                         {"Edit5", "255"}, {"Edit8", "0"}, {"Edit10", "0"},  {"Edit6", "255"}};
    std::int32_t ReadIntegerField(std::string_view n) override { return std::stoi(t[std::string(n)]); }
    std::int32_t sizeValue() override { return 30; }
};
TEST(Smoke, Default)
{
    TImage p;
    F f;
    DrawTestStimulus(p, f);
    // 54 header bytes plus 400 x 400 pixels of 3 bytes each: 54 + 480000.
    EXPECT_EQ(encodeBmp(*p.raster()).size(), 480054u);
    EXPECT_EQ(p.raster()->pixel(200, 200), (Rgb{255, 0, 0}));
}
