#include "stimulus/core/raster.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

#include "shared/core/errors.h"
#include "shared/core/messages.h"

namespace {

constexpr std::uint32_t toXrgb(Rgb c)
{
    return 0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

template <typename T> std::vector<T> allocate(std::size_t count, T value)
{
    try {
        return std::vector<T>(count, value);
    } catch (const std::bad_alloc&) {
        throw EOutOfResources(std::string(messages::kOutOfResources));
    }
}

// An empty vector with room for count elements.
template <typename T> std::vector<T> reserve(std::size_t count)
{
    std::vector<T> v;
    try {
        v.reserve(count);
    } catch (const std::bad_alloc&) {
        throw EOutOfResources(std::string(messages::kOutOfResources));
    }
    return v;
}

std::size_t toSize(std::int64_t v)
{
    return static_cast<std::size_t>(v);
}

#if defined(__x86_64__)
// Packs four pixels at a time with one byte shuffle, on processors that have
// it, and returns how many pixels it packed. Each 16-byte store ends in four
// bytes that the next pixels overwrite, so the last pixels of a row are left
// to the caller.
__attribute__((target("ssse3"))) std::size_t packGroupsSsse3(const std::uint32_t* source, std::uint8_t* target,
                                                             std::size_t width)
{
    const __m128i dropUnusedBytes = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    std::size_t x = 0;
    for (; x + 6 <= width; x += 4, target += 12) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_shuffle_epi8(pixels, dropUnusedBytes));
    }
    return x;
}
#endif

// One display row to 24 bits per pixel. A display word holds blue, green,
// red and an unused byte in memory order; the 24-bit row keeps the first
// three of each.
void packRow(const std::uint32_t* source, std::uint8_t* target, std::size_t width)
{
    std::size_t x = 0;
#if defined(__x86_64__)
    static const bool hasSsse3 = __builtin_cpu_supports("ssse3");
    if (hasSsse3) {
        x = packGroupsSsse3(source, target, width);
        target += 3 * x;
    }
#endif
    for (; x < width; ++x, target += 3) {
        const std::uint32_t v = source[x];
        target[0] = static_cast<std::uint8_t>(v);
        target[1] = static_cast<std::uint8_t>(v >> 8);
        target[2] = static_cast<std::uint8_t>(v >> 16);
    }
}

}  // namespace

Raster::Raster(std::int32_t width, std::int32_t height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_display(allocate<std::uint32_t>(toSize(std::int64_t{m_width} * m_height), toXrgb({255, 255, 255})))
{
}

std::size_t Raster::rowBytes24(std::int32_t width)
{
    return (toSize(width) * 3 + 3) & ~std::size_t{3};
}

Rgb Raster::pixel(std::int32_t x, std::int32_t y) const
{
    const auto ux = toSize(x);
    const auto uy = toSize(y);
    if (m_format == PixelFormat::Screen) {
        const std::uint32_t v = m_display[uy * toSize(m_width) + ux];
        return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    }
    const std::uint8_t* p = &m_bits24[toSize(m_height - 1 - y) * rowBytes24() + 3 * ux];
    return {p[2], p[1], p[0]};
}

void Raster::fill(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, Rgb color)
{
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, m_width);
    bottom = std::min<std::int64_t>(bottom, m_height);
    if (left >= right || top >= bottom)
        return;
    // Fill the span's top row, then copy it into the rows below: the copies
    // run at memory speed, which a loop of single stores does not.
    const std::size_t spanWidth = toSize(right - left);
    const std::size_t width = toSize(m_width);
    std::uint32_t* firstWord = &m_display[toSize(top) * width + toSize(left)];
    std::fill_n(firstWord, spanWidth, toXrgb(color));
    for (std::int64_t y = top + 1; y < bottom; ++y)
        std::memcpy(firstWord + toSize(y - top) * width, firstWord, spanWidth * sizeof(std::uint32_t));
    if (m_format == PixelFormat::Screen)
        return;
    // In the 24-bit layout the rows run bottom-up.
    const std::size_t rowBytes = rowBytes24();
    std::uint8_t* first = &m_bits24[toSize(m_height - 1 - top) * rowBytes + 3 * toSize(left)];
    for (std::size_t i = 0; i < spanWidth; ++i) {
        first[3 * i] = color.blue;
        first[3 * i + 1] = color.green;
        first[3 * i + 2] = color.red;
    }
    for (std::int64_t y = top + 1; y < bottom; ++y)
        std::memcpy(first - toSize(y - top) * rowBytes, first, spanWidth * 3);
}

bool Raster::convertTo24Bits()
{
    if (m_format == PixelFormat::Bits24)
        return false;
    // Rows are packed into a small buffer and appended bottom row first, so
    // the new raster's memory is written once, not cleared first.
    const std::size_t rowBytes = rowBytes24();
    const std::size_t width = toSize(m_width);
    std::vector<std::uint8_t> row = allocate<std::uint8_t>(rowBytes, 0);
    std::vector<std::uint8_t> converted = reserve<std::uint8_t>(rowBytes * toSize(m_height));
    for (std::size_t y = toSize(m_height); y-- > 0;) {
        packRow(&m_display[y * width], row.data(), width);
        converted.insert(converted.end(), row.begin(), row.end());
    }
    m_bits24 = std::move(converted);
    m_format = PixelFormat::Bits24;
    return true;
}
