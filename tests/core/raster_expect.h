#pragma once
// Whole-raster pixel checks: one predicate over every pixel, reporting the
// first pixel that differs (in row order) and how many differ in all.
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "stimulus/core/color.h"
#include "stimulus/core/raster.h"

inline void PrintTo(const Rgb& c, std::ostream* os)
{
    *os << "rgb(" << int{c.red} << ", " << int{c.green} << ", " << int{c.blue} << ")";
}

inline void PrintTo(PixelFormat format, std::ostream* os)
{
    *os << (format == PixelFormat::Screen ? "Display" : "Bits24");
}

// The colour a picture should have at (x, y).
using ExpectedPicture = std::function<Rgb(std::int32_t x, std::int32_t y)>;

inline testing::AssertionResult rasterMatches(const Raster& raster, const ExpectedPicture& expected)
{
    std::int64_t differing = 0;
    std::int32_t firstX = -1;
    std::int32_t firstY = -1;
    Rgb firstActual{};
    Rgb firstExpected{};
    for (std::int32_t y = 0; y < raster.height(); ++y) {
        for (std::int32_t x = 0; x < raster.width(); ++x) {
            const Rgb actual = raster.pixel(x, y);
            const Rgb wanted = expected(x, y);
            if (actual == wanted)
                continue;
            if (differing++ == 0) {
                firstX = x;
                firstY = y;
                firstActual = actual;
                firstExpected = wanted;
            }
        }
    }
    if (differing == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << differing << " pixel(s) differ; first at (" << firstX << ", " << firstY
                                       << "): " << testing::PrintToString(firstActual) << ", expected "
                                       << testing::PrintToString(firstExpected);
}

// The picture the screen shows (the display words, in either format) is the
// raster's own, pixel for pixel.
inline testing::AssertionResult displayShowsRaster(const Raster& raster)
{
    if (raster.displayPixels() == nullptr && raster.width() > 0 && raster.height() > 0)
        return testing::AssertionFailure() << "the raster has no display words";
    return rasterMatches(raster, [&raster](std::int32_t x, std::int32_t y) {
        const std::uint32_t word =
            raster.displayPixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width()) +
                                   static_cast<std::size_t>(x)];
        return Rgb{static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                   static_cast<std::uint8_t>(word)};
    });
}

// Every pixel's colour, to compare a raster with itself after an operation.
inline ExpectedPicture snapshotOf(const Raster& raster)
{
    std::vector<Rgb> pixels;
    pixels.reserve(static_cast<std::size_t>(raster.width()) * static_cast<std::size_t>(raster.height()));
    for (std::int32_t y = 0; y < raster.height(); ++y)
        for (std::int32_t x = 0; x < raster.width(); ++x)
            pixels.push_back(raster.pixel(x, y));
    const auto width = static_cast<std::size_t>(raster.width());
    return [pixels = std::move(pixels), width](std::int32_t x, std::int32_t y) {
        return pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
    };
}

// An inclusive box of pixels, possibly reaching beyond the raster.
struct PixelBox {
    std::int64_t left, top, right, bottom;
    bool contains(std::int64_t x, std::int64_t y) const { return left <= x && x <= right && top <= y && y <= bottom; }
    bool onBorder(std::int64_t x, std::int64_t y) const
    {
        return contains(x, y) && (x == left || x == right || y == top || y == bottom);
    }
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kBlue{0, 0, 255};

// The one-pixel frame along the four edges of a 400 x 400 panel.
inline bool onPanelFrame(std::int32_t x, std::int32_t y)
{
    return x == 0 || y == 0 || x == 399 || y == 399;
}
