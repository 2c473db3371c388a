// The stimulus panel: raster creation at the first drawing access, the
// persistent pen and brush, repaint requests and the one-time conversion to
// 24 bits per pixel.
#include <gtest/gtest.h>

#include "raster_expect.h"
#include "stimulus/core/panel.h"

namespace {

// A panel that counts its repaint requests.
class PanelTest : public testing::Test {
protected:
    PanelTest()
    {
        // The callback holds the fixture's address, which stays valid because the image is a
        // member and goes when the fixture goes. GoogleTest builds a new fixture for each test, so
        // the count starts at zero.
        image.setRepaintRequest([this] { ++repaints; });
    }

    TImage image;
    int repaints = 0;
};

// A picture with no symmetry, in colours whose channels all differ.
void drawAsymmetricPicture(PanelCanvas& canvas)
{
    // Pen and brush are set before the figure that uses them, since Rectangle draws with whatever
    // the canvas holds at the call.
    canvas.Pen.Color = RgbToColor(1, 2, 3);
    canvas.Brush.Color = RgbToColor(250, 128, 7);
    canvas.Rectangle(0, 0, 400, 400);
    canvas.Brush.Color = RgbToColor(9, 200, 77);
    canvas.Rectangle(13, 250, 140, 399);
    canvas.Pen.Style = psClear;
    canvas.Brush.Color = RgbToColor(255, 0, 0);
    // With the clear pen this covers x 300 to 395 and y 5 to 58, two less than the second corner.
    canvas.Rectangle(300, 5, 397, 60);
    // The canvas keeps its pen style, so without this line the caller's next figures would have no
    // outline.
    canvas.Pen.Style = psSolid;
}

TEST_F(PanelTest, FirstCanvasAccessCreatesAWhiteRasterWithInitialPenAndBrush)
{
    // Asking for the raster does not create it; the first call of Canvas() does.
    EXPECT_EQ(image.raster(), nullptr);

    PanelCanvas& canvas = image.Canvas();

    // Stops the test here on a null raster, because the lines below dereference it.
    ASSERT_NE(image.raster(), nullptr);
    EXPECT_EQ(image.raster()->width(), 400);
    EXPECT_EQ(image.raster()->height(), 400);
    EXPECT_EQ(image.raster()->format(), PixelFormat::Screen);
    EXPECT_TRUE(rasterMatches(*image.raster(), [](std::int32_t, std::int32_t) { return kWhite; }));
    EXPECT_EQ(canvas.Pen.Color, clBlack);
    EXPECT_EQ(canvas.Pen.Style, psSolid);
    EXPECT_EQ(canvas.Brush.Color, clWhite);
    // Creating the white raster is not a drawing step and must not ask for a repaint.
    EXPECT_EQ(repaints, 0);
}

TEST_F(PanelTest, LaterAccessesFindTheSameRasterAndDrawingState)
{
    PanelCanvas& first = image.Canvas();
    const Raster* raster = image.raster();
    first.Pen.Color = RgbToColor(1, 2, 3);
    first.Pen.Style = psClear;
    first.Brush.Color = RgbToColor(4, 5, 6);

    PanelCanvas& second = image.Canvas();

    // Compares addresses, not values: callers may keep the reference from their first access.
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(image.raster(), raster);
    EXPECT_EQ(second.Pen.Color, RgbToColor(1, 2, 3));
    EXPECT_EQ(second.Pen.Style, psClear);
    EXPECT_EQ(second.Brush.Color, RgbToColor(4, 5, 6));
}

TEST(Panel, RasterTakesThePanelSize)
{
    // The two sides differ so that swapped width and height would show.
    TImage image(7, 3);
    image.Canvas();
    EXPECT_EQ(image.raster()->width(), 7);
    EXPECT_EQ(image.raster()->height(), 3);
}

TEST_F(PanelTest, SettingPenAndBrushDrawsNothing)
{
    PanelCanvas& canvas = image.Canvas();
    canvas.Pen.Color = RgbToColor(255, 0, 0);
    canvas.Pen.Style = psClear;
    canvas.Brush.Color = RgbToColor(0, 0, 255);

    EXPECT_TRUE(rasterMatches(*image.raster(), [](std::int32_t, std::int32_t) { return kWhite; }));
    EXPECT_EQ(repaints, 0);
}

// The request follows the call and not the pixels changed, so figures that cover nothing or lie
// outside count too.
TEST_F(PanelTest, EveryRectangleRequestsARepaint)
{
    PanelCanvas& canvas = image.Canvas();
    canvas.Rectangle(10, 10, 20, 20);
    EXPECT_EQ(repaints, 1);
    canvas.Rectangle(200, 200, 200, 200);  // covers no pixel
    EXPECT_EQ(repaints, 2);
    canvas.Pen.Style = psClear;
    canvas.Rectangle(-5000, -5000, -4000, -4000);  // wholly outside
    EXPECT_EQ(repaints, 3);
}

TEST_F(PanelTest, ConversionKeepsEveryPixelAndRequestsARepaint)
{
    drawAsymmetricPicture(image.Canvas());
    // Takes a copy of every colour now, because the conversion changes the raster the test would
    // otherwise compare with itself.
    const auto before = snapshotOf(*image.raster());
    // Drops the three requests made by the picture's three rectangles, leaving the conversion's
    // own to be counted.
    repaints = 0;

    image.convertTo24Bits();

    EXPECT_EQ(image.raster()->format(), PixelFormat::Bits24);
    // A row takes 400 * 3 = 1200 bytes, already a multiple of four, and 1200 * 400 rows = 480000.
    EXPECT_EQ(image.raster()->bits24().size(), 480000u);
    EXPECT_TRUE(rasterMatches(*image.raster(), before));
    EXPECT_EQ(repaints, 1);
}

// Every pixel in a colour of its own, on rows whose widths leave every
// remainder of a group of four pixels.
TEST(Panel, ConversionKeepsEveryPixelOfAnyWidth)
{
    for (const std::int32_t width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 23, 401}) {
        TImage image(width, 3);
        PanelCanvas& canvas = image.Canvas();
        for (std::int32_t y = 0; y < 3; ++y)
            for (std::int32_t x = 0; x < width; ++x) {
                // Red repeats after 256 columns, so blue adds 100 from there on: in row 0, column
                // 0 has red 0 and blue 0, column 256 has red 0 and blue 100.
                canvas.Pen.Color = RgbToColor(x % 256, (7 * x + 50 * y) % 256, (x / 256) * 100 + y);
                // A one-pixel figure with the solid pen is all outline, which is why the colour
                // goes into the pen and not the brush.
                canvas.Rectangle(x, y, x + 1, y + 1);
            }
        const auto before = snapshotOf(*image.raster());

        image.convertTo24Bits();

        EXPECT_TRUE(rasterMatches(*image.raster(), before)) << "width " << width;
        EXPECT_TRUE(displayShowsRaster(*image.raster())) << "width " << width;
        // Rows are padded up to a multiple of four bytes: width 5 needs 15 bytes and takes (15 +
        // 3) / 4 * 4 = 16, so three rows take 48.
        const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
        EXPECT_EQ(image.raster()->bits24().size(), rowBytes * 3) << "width " << width;
    }
}

TEST_F(PanelTest, SecondConversionDoesNothing)
{
    drawAsymmetricPicture(image.Canvas());
    image.convertTo24Bits();
    const Raster* raster = image.raster();
    const std::vector<std::uint8_t> bits = raster->bits24();
    // Keeps the address beside the copied bytes, since equal contents alone could not tell an
    // untouched buffer from a rebuilt one.
    const std::uint8_t* storage = raster->bits24().data();
    // Clears the requests of the drawing and of the first conversion, so that any count left comes
    // from the second.
    repaints = 0;

    image.convertTo24Bits();

    EXPECT_EQ(image.raster(), raster);
    EXPECT_EQ(image.raster()->bits24().data(), storage);  // no copy was made
    EXPECT_EQ(image.raster()->bits24(), bits);
    EXPECT_EQ(repaints, 0);
}

TEST_F(PanelTest, PenAndBrushSurviveTheConversion)
{
    PanelCanvas& canvas = image.Canvas();
    canvas.Pen.Color = RgbToColor(1, 2, 3);
    canvas.Pen.Style = psClear;
    canvas.Brush.Color = RgbToColor(0, 0, 255);

    image.convertTo24Bits();

    // A canvas reference taken before the conversion must still be the panel's canvas after it.
    EXPECT_EQ(&image.Canvas(), &canvas);
    EXPECT_EQ(canvas.Pen.Color, RgbToColor(1, 2, 3));
    EXPECT_EQ(canvas.Pen.Style, psClear);
    EXPECT_EQ(canvas.Brush.Color, RgbToColor(0, 0, 255));

    // The clear pen is still in force: no outline, one pixel less each way.
    canvas.Rectangle(0, 0, 400, 400);
    EXPECT_TRUE(rasterMatches(*image.raster(),
                              [](std::int32_t x, std::int32_t y) { return x <= 398 && y <= 398 ? kBlue : kWhite; }));
}

TEST_F(PanelTest, PenStylePersistsAcrossRectangles)
{
    PanelCanvas& canvas = image.Canvas();
    canvas.Pen.Style = psClear;
    canvas.Brush.Color = RgbToColor(0, 0, 255);
    canvas.Rectangle(0, 0, 10, 10);
    canvas.Brush.Color = RgbToColor(255, 0, 0);
    canvas.Rectangle(20, 20, 30, 30);

    EXPECT_EQ(canvas.Pen.Style, psClear);
    EXPECT_EQ(image.raster()->pixel(20, 20), kRed);  // no black outline on the second figure
    // The second figure ends at 28, two less than its corner at 30; a solid pen would have made
    // this pixel black.
    EXPECT_EQ(image.raster()->pixel(29, 29), kWhite);
}

}  // namespace
