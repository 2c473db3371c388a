/*
 * Builds a 24-bit BMP image in memory: bmpHeaders lays out the 54 header bytes and encodeBmp
 * appends the raster's pixel block to them. A raster in another format is copied and converted
 * first, then goes through encodeBmp again. The header's sizes come from width and height alone,
 * so they match the file only while the pixel block holds rowBytes24(width) * height bytes.
 */
#include "export/core/bmp.h"

namespace {

// Low byte first, whatever the machine's own byte order. The casts drop everything above bit 15,
// which put32 relies on when it passes its whole value for the lower half.
void put16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value)
{
    put16(at, value);
    put16(at + 2, value >> 16);
}

}  // namespace

std::array<std::uint8_t, kBmpHeaderBytes> bmpHeaders(std::int32_t width, std::int32_t height)
{
    const auto imageBytes = static_cast<std::uint32_t>(Raster::rowBytes24(width) * static_cast<std::size_t>(height));
    std::array<std::uint8_t, kBmpHeaderBytes> h{};
    std::uint8_t* p = h.data();
    p[0] = 'B';  // bfType
    p[1] = 'M';
    // The size counts the headers too: 1000 image bytes give 1054 (0x41E), stored as 1E 04 00 00.
    put32(p + 2, static_cast<std::uint32_t>(kBmpHeaderBytes) + imageBytes);  // bfSize
    put16(p + 6, 0);                                                         // bfReserved1
    put16(p + 8, 0);                                                         // bfReserved2
    put32(p + 10, kBmpHeaderBytes);                                          // bfOffBits
    put32(p + 14, 40);                                                       // biSize
    put32(p + 18, static_cast<std::uint32_t>(width));                        // biWidth
    put32(p + 22, static_cast<std::uint32_t>(height));                       // biHeight: positive, bottom-up
    put16(p + 26, 1);                                                        // biPlanes
    put16(p + 28, 24);                                                       // biBitCount
    put32(p + 30, 0);                                                        // biCompression: none
    put32(p + 34, imageBytes);                                               // biSizeImage
    put32(p + 38, 0);                                                        // biXPelsPerMeter
    put32(p + 42, 0);                                                        // biYPelsPerMeter
    put32(p + 46, 0);                                                        // biClrUsed
    put32(p + 50, 0);                                                        // biClrImportant
    return h;
}

std::vector<std::uint8_t> encodeBmp(const Raster& raster)
{
    if (raster.format() != PixelFormat::Bits24) {
        // The caller's raster is const, so a copy is converted; the recursion ends once that copy
        // reports Bits24.
        Raster converted = raster;
        converted.convertTo24Bits();
        return encodeBmp(converted);
    }
    const auto headers = bmpHeaders(raster.width(), raster.height());
    const auto& pixels = raster.bits24();
    // Reserved, not sized: the file's bytes are written once, never cleared first.
    std::vector<std::uint8_t> file;
    file.reserve(headers.size() + pixels.size());
    file.insert(file.end(), headers.begin(), headers.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}
