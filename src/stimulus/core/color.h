#pragma once
// Colour values as the fields and drawings use them.
//
// A TColor is a 32-bit signed value. 0 … $FFFFFF is a plain colour with red
// in bits 0-7, green in 8-15 and blue in 16-23. A negative value names a
// system colour by its low byte (see systemColorTable). A value from
// $01000000 to $7FFFFFFF is drawn as its low 24 bits.
#include <array>
#include <cstdint>

using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clTeal = 0x808000;
// System colours: bit 31 set, the index in the low byte.
inline constexpr TColor clWindowText = static_cast<TColor>(0xFF000008u);
inline constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000Fu);

// r + 256 g + 65536 b in 32-bit two's-complement arithmetic: no component is
// clamped, so one outside 0-255 carries into or borrows from its neighbour.
constexpr TColor RgbToColor(std::int32_t r, std::int32_t g, std::int32_t b)
{
    const std::uint32_t sum =
        static_cast<std::uint32_t>(r) + 256u * static_cast<std::uint32_t>(g) + 65536u * static_cast<std::uint32_t>(b);
    return static_cast<TColor>(sum);
}

// A colour as it reaches the pixels: 8-bit red, green and blue.
struct Rgb {
    std::uint8_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// The fixed system colour table, indexed by a negative TColor's low byte.
// Indices follow the usual desktop numbering (8 window text, 15 button face,
// and so on); indices past the table's end are black.
inline constexpr std::size_t kSystemColorCount = 31;
const std::array<Rgb, kSystemColorCount>& systemColorTable();

Rgb resolveColor(TColor color);
