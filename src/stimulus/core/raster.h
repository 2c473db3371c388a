#pragma once
// A panel's picture. It starts in the display format (32-bit xRGB, top row
// first, one 0xFFRRGGBB word per pixel) and can be converted once to 24 bits
// per pixel: blue, green, red bytes, bottom row first, rows padded to 4 bytes,
// which is exactly the pixel block of a BMP file. The display words stay after
// the conversion, in step with every fill, as the picture the screen shows:
// the screen takes them as they are, with no conversion or copy.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "stimulus/core/color.h"

enum class PixelFormat { Screen, Bits24 };

class Raster {
public:
    // A white raster in the display format. Throws EOutOfResources when the
    // memory cannot be had.
    Raster(std::int32_t width, std::int32_t height);

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    PixelFormat format() const { return m_format; }

    Rgb pixel(std::int32_t x, std::int32_t y) const;

    // Sets the half-open span [left, right) x [top, bottom) to one colour,
    // clipped to the raster. Any 64-bit bounds are fine; the work is
    // proportional to the visible part only.
    void fill(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, Rgb color);

    // Display format to 24 bits per pixel, keeping every pixel's colour (and
    // the display words). Returns false, doing nothing, when the raster
    // already is at 24 bits.
    bool convertTo24Bits();

    // The pixels as the screen shows them, top row first, width words per
    // row, in either format.
    const std::uint32_t* displayPixels() const { return m_display.data(); }
    // The 24-bit format's pixel block, bottom row first.
    const std::vector<std::uint8_t>& bits24() const { return m_bits24; }
    std::size_t rowBytes24() const { return rowBytes24(m_width); }
    static std::size_t rowBytes24(std::int32_t width);

private:
    std::int32_t m_width;
    std::int32_t m_height;
    PixelFormat m_format = PixelFormat::Screen;
    std::vector<std::uint32_t> m_display;
    std::vector<std::uint8_t> m_bits24;
};
