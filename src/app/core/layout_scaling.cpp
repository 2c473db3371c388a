/*
 * Scales layout lengths and rectangles in integer arithmetic, all through one rounding division,
 * so equal edges always land on the same pixel.
 */
#include "app/core/layout_scaling.h"

// The divisor must not be zero. For -7 * 1 / 2 the quotient is -3 with remainder -1, which is
// half, so the result is -4.
std::int32_t mulDivRounded(std::int32_t a, std::int32_t b, std::int32_t c)
{
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    // Truncation went toward zero; step away from zero when at least half is left.
    if (2 * (remainder < 0 ? -remainder : remainder) >= (c < 0 ? -std::int64_t{c} : c))
        quotient += (product < 0) != (c < 0) ? -1 : 1;
    return static_cast<std::int32_t>(quotient);
}

std::int32_t windowFontPixelHeight(std::int32_t logicalDpi)
{
    return mulDivRounded(kDesignTextHeight, logicalDpi, kDesignDpi);
}

std::int32_t scaleLength(std::int32_t designed, std::int32_t textHeight)
{
    return mulDivRounded(designed, textHeight, kDesignTextHeight);
}

// At text height 24, left 10 and width 2 give edges 13 and 15, so width 2; scaling the width alone
// would give 3.
LayoutRect scaleRect(const LayoutRect& designed, std::int32_t textHeight)
{
    const std::int32_t left = scaleLength(designed.left, textHeight);
    const std::int32_t top = scaleLength(designed.top, textHeight);
    const std::int32_t right = scaleLength(designed.left + designed.width, textHeight);
    const std::int32_t bottom = scaleLength(designed.top + designed.height, textHeight);
    return {left, top, right - left, bottom - top};
}
