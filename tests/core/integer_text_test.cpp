// The integer syntax of the numeric fields, and the error for a bad text.
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/core/integer_text.h"
#include "shared/core/errors.h"

namespace {

// Runs parseInteger and ReadIntegerText over the same tables of texts and holds both to a single
// expected optional per row, so the two cannot disagree on a listed text. Where the row has a
// value, ReadIntegerText must return it; where it has none, it must throw EConvertError. Decimal
// and hexadecimal texts, accepted and rejected, feed one parameterized test. A second fixture then
// checks the exact wording carried by the exception.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct TextCase {
    // A std::string rather than a char pointer, so that a row can hold a NUL character in the
    // middle or at the end of its text.
    std::string text;
    std::optional<std::int32_t> value;  // nullopt: not an integer
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextCase. Control characters go out unescaped.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << "\"" << c.text << "\"";
}

class IntegerSyntax : public testing::TestWithParam<TextCase> {};

TEST_P(IntegerSyntax, AcceptsOrRejects)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(parseInteger(c.text), c.value) << "text \"" << c.text << "\"";
    if (c.value)
        EXPECT_EQ(readIntegerText(c.text), *c.value);
    else
        EXPECT_THROW(readIntegerText(c.text), EConvertError);
}

// Spaces may come before the sign, and leading zeros do not count towards the range, so a limit on
// the number of digits would break the two long rows. The magnitude of kMin is one above kMax: it
// cannot be read as a positive 32-bit number and then negated.
INSTANTIATE_TEST_SUITE_P(Decimal, IntegerSyntax,
                         testing::Values(TextCase{"60", 60}, TextCase{" 60", 60}, TextCase{"    60", 60},
                                         TextCase{"+60", 60}, TextCase{"-60", -60}, TextCase{"-0", 0}, TextCase{"0", 0},
                                         TextCase{"0060", 60}, TextCase{"-0060", -60}, TextCase{" +60", 60},
                                         TextCase{"2147483647", kMax}, TextCase{"-2147483648", kMin},
                                         TextCase{"000000000002147483647", kMax},
                                         TextCase{"-000000000002147483648", kMin}));

// 2147483648 is kMax + 1, 4294967296 is 2^32 and would wrap to 0 in 32 bits, and the row of nines
// exceeds 64 bits as well. The "6\0" row needs its explicit length, or the string would end at the
// NUL and become a valid "6".
INSTANTIATE_TEST_SUITE_P(
    DecimalRejected, IntegerSyntax,
    testing::Values(TextCase{"", std::nullopt}, TextCase{" ", std::nullopt}, TextCase{"   ", std::nullopt},
                    TextCase{"60 ", std::nullopt}, TextCase{"\t60", std::nullopt}, TextCase{"\u300060", std::nullopt},
                    TextCase{"- 60", std::nullopt}, TextCase{"+", std::nullopt}, TextCase{"-", std::nullopt},
                    TextCase{"+-60", std::nullopt}, TextCase{"--60", std::nullopt}, TextCase{"6 0", std::nullopt},
                    TextCase{"60.0", std::nullopt}, TextCase{"6e1", std::nullopt}, TextCase{"abc", std::nullopt},
                    TextCase{"６０", std::nullopt}, TextCase{"60\n", std::nullopt},
                    TextCase{std::string("6\0", 2), std::nullopt}, TextCase{"2147483648", std::nullopt},
                    TextCase{"-2147483649", std::nullopt}, TextCase{"4294967296", std::nullopt},
                    TextCase{"99999999999999999999999", std::nullopt}));

// Hexadecimal digits give the 32-bit pattern, not a signed magnitude: $7FFFFFFF is kMax, $80000000
// is kMin and $FFFFFFFF is -1. Leading zeros are free here too, so sixteen digits pass when the
// upper eight are zero.
INSTANTIATE_TEST_SUITE_P(Hexadecimal, IntegerSyntax,
                         testing::Values(TextCase{"$3C", 60}, TextCase{"x3C", 60}, TextCase{"X3c", 60},
                                         TextCase{"0x3C", 60}, TextCase{"0X3c", 60}, TextCase{"  $3c", 60},
                                         TextCase{"$0", 0}, TextCase{"$7FFFFFFF", kMax}, TextCase{"$80000000", kMin},
                                         TextCase{"$FFFFFFFF", -1}, TextCase{"$ffffffff", -1},
                                         TextCase{"$000000001", 1}, TextCase{"0x00000000FFFFFFFF", -1},
                                         TextCase{"$0000000000", 0}, TextCase{"$aBcDeF", 0xABCDEF}));

// A prefix excludes a sign on either side of it, needs at least one digit after it and may appear
// just once. $100000000 is 2^32, the first value that no longer fits the 32-bit pattern.
INSTANTIATE_TEST_SUITE_P(HexadecimalRejected, IntegerSyntax,
                         testing::Values(TextCase{"-$3C", std::nullopt}, TextCase{"+$3C", std::nullopt},
                                         TextCase{"-0x3C", std::nullopt}, TextCase{"$", std::nullopt},
                                         TextCase{"0x", std::nullopt}, TextCase{"0X", std::nullopt},
                                         TextCase{"x", std::nullopt}, TextCase{"$100000000", std::nullopt},
                                         TextCase{"$3G", std::nullopt}, TextCase{"$ 3C", std::nullopt},
                                         TextCase{"$-1", std::nullopt}, TextCase{"$3C ", std::nullopt},
                                         TextCase{"0x0x3C", std::nullopt}, TextCase{"$$3C", std::nullopt},
                                         TextCase{"#3C", std::nullopt}, TextCase{"h3C", std::nullopt}));

struct MessageCase {
    std::string text;
    std::string message;
};

void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << "\"" << c.text << "\"";
}

class InvalidIntegerMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(InvalidIntegerMessage, QuotesTheTextAsTyped)
{
    try {
        readIntegerText(GetParam().text);
        FAIL() << "\"" << GetParam().text << "\" was accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), GetParam().message);
    }
}

// The text is quoted without trimming, so its spaces, tab and full-width digits must come back
// unchanged. The message has no full stop yet; errorBoxText appends that for display.
INSTANTIATE_TEST_SUITE_P(Texts, InvalidIntegerMessage,
                         testing::Values(MessageCase{"abc", "'abc' は整数ではありません"},
                                         MessageCase{"", "'' は整数ではありません"},
                                         MessageCase{"  60 ", "'  60 ' は整数ではありません"},
                                         MessageCase{"６０", "'６０' は整数ではありません"},
                                         MessageCase{"\t-$3C", "'\t-$3C' は整数ではありません"}));

}  // namespace
