#pragma once
// BMP encoding of a raster at 24 bits per pixel: the 14-byte file header,
// the 40-byte information header, then the raster's pixel block unchanged.
// No file input or output here.
#include <array>
#include <cstdint>
#include <vector>

#include "stimulus/core/raster.h"

inline constexpr std::size_t kBmpHeaderBytes = 54;

// The two headers for a 24-bit, bottom-up, uncompressed picture.
std::array<std::uint8_t, kBmpHeaderBytes> bmpHeaders(std::int32_t width, std::int32_t height);

// The whole file. A raster still in the display format is encoded as its
// 24-bit conversion would be.
std::vector<std::uint8_t> encodeBmp(const Raster& raster);
