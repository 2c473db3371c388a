/*
 * Keeps a panel's pixels in one of two buffers, with m_format telling which one is live. The
 * constructor fills the display words with white; convertTo24Bits builds the byte block from them,
 * empties the words and switches the format, and there is no way back. pixel and fill branch on
 * the format, and in the 24-bit branch they turn y into m_height - 1 - y because that block stores
 * the bottom row first.
 */
#include "stimulus/raster.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/errors.h"
#include "app/messages.h"

namespace {

constexpr std::uint32_t toXrgb(Rgb c)
{
    return 0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

// Both pixel buffers are obtained here, so running out of memory reaches callers as
// EOutOfResources instead of std::bad_alloc.
template <typename T> std::vector<T> allocate(std::size_t count, T value)
{
    try {
        return std::vector<T>(count, value);
    } catch (const std::bad_alloc&) {
        throw EOutOfResources(std::string(messages::kOutOfResources));
    }
}

std::size_t toSize(std::int64_t v)
{
    return static_cast<std::size_t>(v);
}

}  // namespace

// Negative sizes become 0. m_display is sized from the clamped members, so they must stay declared
// before it; the 64-bit product keeps a large width times height from overflowing 32 bits.
Raster::Raster(std::int32_t width, std::int32_t height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_display(allocate<std::uint32_t>(toSize(std::int64_t{m_width} * m_height), toXrgb({255, 255, 255})))
{
}

std::size_t Raster::rowBytes24(std::int32_t width)
{
    // Rounds up to a multiple of 4: width 5 gives (15 + 3) & ~3 = 16, width 400 gives 1200.
    return (toSize(width) * 3 + 3) & ~std::size_t{3};
}

// The caller must pass a position inside the raster; there is no bounds check.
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
    // Clipping is done on signed values before toSize, as a negative bound would turn into a huge
    // index.
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, m_width);
    bottom = std::min<std::int64_t>(bottom, m_height);
    if (left >= right || top >= bottom)
        return;
    const std::size_t spanWidth = toSize(right - left);
    if (m_format == PixelFormat::Screen) {
        // One span filled word by word, then copied into the other rows: a
        // whole panel is filled at every size step, and the copy is several
        // times faster than a word-by-word fill of each row.
        std::uint32_t* const first = m_display.data() + toSize(top) * toSize(m_width) + toSize(left);
        std::fill_n(first, spanWidth, toXrgb(color));
        for (std::int64_t y = top + 1; y < bottom; ++y)
            std::memcpy(first + toSize(y - top) * toSize(m_width), first, spanWidth * sizeof(std::uint32_t));
        return;
    }
    // Build one span of BGR triplets, then copy it into each row.
    std::vector<std::uint8_t> span(spanWidth * 3);
    for (std::size_t i = 0; i < span.size(); i += 3) {
        span[i] = color.blue;
        span[i + 1] = color.green;
        span[i + 2] = color.red;
    }
    for (std::int64_t y = top; y < bottom; ++y)
        std::memcpy(&m_bits24[toSize(m_height - 1 - y) * rowBytes24() + 3 * toSize(left)], span.data(), span.size());
}

bool Raster::convertTo24Bits()
{
    if (m_format == PixelFormat::Bits24)
        return false;
    const std::size_t rowBytes = rowBytes24();
    // The zero fill also sets the padding bytes, which the loop below skips.
    std::vector<std::uint8_t> converted = allocate<std::uint8_t>(rowBytes * toSize(m_height), 0);
    const std::size_t width = toSize(m_width);
    for (std::size_t y = 0; y < toSize(m_height); ++y) {
        const std::uint32_t* source = &m_display[y * width];
        std::uint8_t* target = &converted[(toSize(m_height) - 1 - y) * rowBytes];
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t v = source[x];
            target[3 * x] = static_cast<std::uint8_t>(v);
            target[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
            target[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
        }
    }
    // Members change only once the block is complete, so a failed allocation leaves the raster in
    // its display format.
    m_bits24 = std::move(converted);
    m_display = {};
    m_format = PixelFormat::Bits24;
    return true;
}
