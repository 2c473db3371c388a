#pragma once
// The start-up scaling of the window's layout. The layout is designed for 96
// pixels per inch and a text height of 19 pixels in the window font; a screen
// or font that differs scales every edge by h / 19.
#include <cstdint>

inline constexpr std::int32_t kDesignDpi = 96;
inline constexpr std::int32_t kDesignTextHeight = 19;

// a * b / c rounded to the nearest integer, halves away from zero, in 64 bits.
std::int32_t mulDivRounded(std::int32_t a, std::int32_t b, std::int32_t c);

// The window font's pixel height on a screen of the given logical resolution.
std::int32_t windowFontPixelHeight(std::int32_t logicalDpi);

struct LayoutRect {
    std::int32_t left, top, width, height;
    bool operator==(const LayoutRect&) const = default;
};

// A control's geometry scaled for text height h: each edge (left, top,
// left + width, top + height) is scaled on its own, and the size is the
// difference of the scaled edges, so neighbours stay flush.
LayoutRect scaleRect(const LayoutRect& designed, std::int32_t textHeight);

// A length (a client-area side, a font's pixel size) scaled for text height h.
std::int32_t scaleLength(std::int32_t designed, std::int32_t textHeight);
