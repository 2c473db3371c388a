// BMP encoding: the exact headers, bottom-up BGR rows and row padding.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "export/core/bmp.h"
#include "fake_fields.h"
#include "raster_expect.h"
#include "stimulus/core/drawings.h"
#include "stimulus/core/panel.h"

namespace {

// Reads an unsigned little-endian number: the byte at offset + i lands at bit 8 * i, so 0x42, 0x4D
// gives 0x4D42. At most four bytes fit the 32-bit result, and at() throws if the file is too
// short.
std::uint32_t readLe(const std::vector<std::uint8_t>& file, std::size_t offset, std::size_t bytes)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        value |= std::uint32_t{file.at(offset + i)} << (8 * i);
    return value;
}

// The picture a file holds, by the layout of a bottom-up 24-bit BMP.
ExpectedPicture pictureInFile(const std::vector<std::uint8_t>& file, std::int32_t width, std::int32_t height)
{
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    // The file is captured by reference, so the vector must outlive the returned picture. Row y
    // lies height - 1 - y rows after the 54 header bytes.
    return [&file, rowBytes, height](std::int32_t x, std::int32_t y) {
        const std::size_t at =
            54 + static_cast<std::size_t>(height - 1 - y) * rowBytes + 3 * static_cast<std::size_t>(x);
        return Rgb{file.at(at + 2), file.at(at + 1), file.at(at)};
    };
}

TEST(Bmp, HeadersOfTheTestPanel)
{
    // Multi-byte values have their low byte first: 0x36, 0x53, 0x07, 0x00 is 480054, the whole
    // file; 0x90, 0x01 is 400, the width and then the height; 0x00, 0x53, 0x07, 0x00 is 480000,
    // the pixel block.
    const std::vector<std::uint8_t> expected{
        0x42, 0x4D, 0x36, 0x53, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00,
        0x90, 0x01, 0x00, 0x00, 0x90, 0x01, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x53,
        0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    const auto headers = bmpHeaders(400, 400);
    EXPECT_EQ(std::vector<std::uint8_t>(headers.begin(), headers.end()), expected);
}

TEST(Bmp, TestPanelFileHoldsThePictureBottomRowFirst)
{
    TImage panel;
    FakeFields fields;
    DrawTestStimulus(panel, fields);
    // Mark two corners so that the file's first and last pixels tell apart.
    PanelCanvas& canvas = panel.Canvas();
    // The drawing leaves the pen clear, and a clear pen paints nothing in a figure one pixel wide.
    canvas.Pen.Style = psSolid;
    canvas.Pen.Color = RgbToColor(1, 2, 3);
    canvas.Rectangle(0, 399, 1, 400);
    canvas.Pen.Color = RgbToColor(4, 5, 6);
    canvas.Rectangle(399, 0, 400, 1);

    const std::vector<std::uint8_t> file = encodeBmp(*panel.raster());

    // 54 header bytes plus 400 rows of 1200 bytes; 1200 is already a multiple of 4, so these rows
    // have no padding.
    ASSERT_EQ(file.size(), 480054u);
    const auto headers = bmpHeaders(400, 400);
    EXPECT_TRUE(std::equal(headers.begin(), headers.end(), file.begin()));
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 54, file.begin() + 57),
              (std::vector<std::uint8_t>{3, 2, 1}));  // (0, 399), blue first
    EXPECT_EQ(std::vector<std::uint8_t>(file.end() - 3, file.end()), (std::vector<std::uint8_t>{6, 5, 4}));  // (399, 0)
    // Pixel (200, 200), inside the centred square: 199 rows lie below it in the picture and so
    // before it in the file.
    const std::size_t centre = 54 + (399 - 200) * 1200 + 3 * 200;
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + centre, file.begin() + centre + 3),
              (std::vector<std::uint8_t>{0x00, 0x00, 0xFF}));  // red
    // Pixel (1, 1), the first one inside the one-pixel black frame.
    const std::size_t background = 54 + (399 - 1) * 1200 + 3 * 1;
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + background, file.begin() + background + 3),
              (std::vector<std::uint8_t>{0xFF, 0x00, 0x00}));  // blue
    // Compares every pixel, decoding the file independently of the encoder.
    EXPECT_TRUE(rasterMatches(*panel.raster(), pictureInFile(file, 400, 400)));
}

TEST(Bmp, DisplayFormatEncodesAsItsConversionWould)
{
    TImage panel;
    PanelCanvas& canvas = panel.Canvas();
    canvas.Pen.Color = RgbToColor(10, 20, 30);
    canvas.Brush.Color = RgbToColor(200, 100, 50);
    // Stays clear of the panel's edges, so outline, inside and untouched white all take part in
    // the comparison.
    canvas.Rectangle(3, 7, 390, 250);

    // Must be encoded before the conversion below, as the raster cannot go back to the display
    // format.
    const std::vector<std::uint8_t> fromDisplay = encodeBmp(*panel.raster());
    EXPECT_EQ(panel.raster()->format(), PixelFormat::Screen);  // the raster itself is left as it was
    panel.convertTo24Bits();

    EXPECT_EQ(fromDisplay, encodeBmp(*panel.raster()));
}

// Every pixel of a 5 x 3 raster in its own colour; rows of 15 bytes padded to 16.
class OddSizedBmp : public testing::TestWithParam<PixelFormat> {};

TEST_P(OddSizedBmp, PadsRowsAndSizesTheHeaders)
{
    TImage panel(5, 3);
    PanelCanvas& canvas = panel.Canvas();
    // Converting before any drawing makes the Bits24 case exercise fills that write straight into
    // the padded 24-bit rows, not just the conversion of a finished picture.
    if (GetParam() == PixelFormat::Bits24)
        panel.convertTo24Bits();
    canvas.Brush.Color = RgbToColor(77, 88, 99);
    canvas.Rectangle(-50, -50, 100, 100);  // reaches past the right edge: must not touch the padding
    // Neighbouring pixels differ, so swapped rows, columns or channels would show. The largest
    // component is 200 + 4 + 10 = 214, which fits a byte.
    auto colourOf = [](std::int32_t x, std::int32_t y) {
        return Rgb{std::uint8_t(10 + x), std::uint8_t(100 + y), std::uint8_t(200 + x + 5 * y)};
    };
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 5; ++x) {
            const Rgb c = colourOf(x, y);
            canvas.Pen.Color = RgbToColor(c.red, c.green, c.blue);
            // With the default solid pen a one-pixel figure is all outline, so the brush colour
            // set above never shows here.
            canvas.Rectangle(x, y, x + 1, y + 1);
        }

    const std::vector<std::uint8_t> file = encodeBmp(*panel.raster());

    // 54 header bytes plus 3 rows of 16.
    ASSERT_EQ(file.size(), 102u);
    EXPECT_EQ(readLe(file, 0, 2), 0x4D42u);  // "BM"
    EXPECT_EQ(readLe(file, 2, 4), 102u);     // bfSize
    EXPECT_EQ(readLe(file, 10, 4), 54u);     // bfOffBits
    EXPECT_EQ(readLe(file, 14, 4), 40u);     // biSize
    EXPECT_EQ(readLe(file, 18, 4), 5u);      // biWidth
    EXPECT_EQ(readLe(file, 22, 4), 3u);      // biHeight
    EXPECT_EQ(readLe(file, 26, 2), 1u);      // biPlanes
    EXPECT_EQ(readLe(file, 28, 2), 24u);     // biBitCount
    EXPECT_EQ(readLe(file, 30, 4), 0u);      // biCompression
    EXPECT_EQ(readLe(file, 34, 4), 48u);     // biSizeImage
    std::vector<std::uint8_t> pixels;
    // Builds the expected block in file order, from the bottom row up.
    for (std::int32_t y = 2; y >= 0; --y) {
        for (std::int32_t x = 0; x < 5; ++x) {
            const Rgb c = colourOf(x, y);
            pixels.insert(pixels.end(), {c.blue, c.green, c.red});
        }
        // Five pixels take 15 bytes, so one zero byte completes the row to 16.
        pixels.push_back(0);
    }
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 54, file.end()), pixels);
}

// Runs the same expectations for both raster formats, so the file must not depend on which one the
// raster is in.
INSTANTIATE_TEST_SUITE_P(Formats, OddSizedBmp, testing::Values(PixelFormat::Screen, PixelFormat::Bits24),
                         [](const auto& testInfo) {
                             return std::string(testInfo.param == PixelFormat::Screen ? "Display" : "Bits24");
                         });

}  // namespace
