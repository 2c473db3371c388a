#pragma once
#include <cstdint>

// v / 2 rounded to the nearest integer, halves to the even neighbour
// (30.5 -> 30, 31.5 -> 32, -0.5 -> 0, -1.5 -> -2). Exact for every 32-bit v.
constexpr std::int32_t halfRoundedToEven(std::int32_t v)
{
    const std::int32_t floorHalf = v >> 1;  // arithmetic shift: floor(v / 2)
    if ((v & 1) == 0 || (floorHalf & 1) == 0)
        return floorHalf;
    return floorHalf + 1;
}

// The top-left offset of a square of the given side centred on (200, 200).
constexpr std::int32_t centredSquareOffset(std::int32_t side)
{
    return 200 - halfRoundedToEven(side);
}
