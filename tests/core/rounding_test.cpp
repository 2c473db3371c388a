// Half-to-even rounding of a side's half, and the offset of a centred square.
#include <limits>

#include <gtest/gtest.h>

#include "stimulus/core/rounding.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Both results are stated separately, so an error in the half and one in the offset show up on
// their own.
struct SideCase {
    std::int32_t side;
    std::int32_t half;    // side / 2, halves to the even neighbour
    std::int32_t offset;  // 200 - half
};

void PrintTo(const SideCase& c, std::ostream* os)
{
    *os << "side " << c.side;
}

class CentredSquare : public testing::TestWithParam<SideCase> {};

TEST_P(CentredSquare, HalfAndOffset)
{
    const SideCase& c = GetParam();
    EXPECT_EQ(halfRoundedToEven(c.side), c.half) << "side " << c.side;
    EXPECT_EQ(centredSquareOffset(c.side), c.offset) << "side " << c.side;
}

// Odd sides decide the rule: 61 gives 30.5 and goes down to 30, 63 gives 31.5 and goes up to 32.
// Negative sides tell it from truncation and from flooring: -7 gives -3.5 and must become -4, -5
// gives -2.5 and must become -2. A side above 400 has a negative offset.
INSTANTIATE_TEST_SUITE_P(WorkedValues, CentredSquare,
                         testing::Values(SideCase{60, 30, 170}, SideCase{61, 30, 170}, SideCase{62, 31, 169},
                                         SideCase{63, 32, 168}, SideCase{0, 0, 200}, SideCase{1, 0, 200},
                                         SideCase{2, 1, 199}, SideCase{3, 2, 198}, SideCase{29, 14, 186},
                                         SideCase{30, 15, 185}, SideCase{31, 16, 184}, SideCase{120, 60, 140},
                                         SideCase{255, 128, 72}, SideCase{400, 200, 0}, SideCase{500, 250, -50},
                                         SideCase{-60, -30, 230}, SideCase{-1, 0, 200}, SideCase{-3, -2, 202},
                                         SideCase{-5, -2, 202}, SideCase{-7, -4, 204}));

// Here adding 1 to the side before halving would overflow. kMax / 2 is 1073741823.5, whose even
// neighbour is 1073741824; the offsets still fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(Int32Limits, CentredSquare,
                         testing::Values(SideCase{kMax, 1073741824, -1073741624},
                                         SideCase{kMax - 2, 1073741822, -1073741622},
                                         SideCase{kMin, -1073741824, 1073742024},
                                         SideCase{kMin + 1, -1073741824, 1073742024},
                                         SideCase{kMin + 3, -1073741822, 1073742022}));

}  // namespace
