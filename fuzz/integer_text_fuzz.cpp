// Fuzzes the integer reader of the numeric fields against a reference of the
// syntax written the other way round: the reference first decides the form
// from the prefix, then checks the digits as a set of allowed bytes, and only
// then turns the significant digits into a number with the library's own
// conversion. Both must agree on every text, accepted or not, and a refused
// text must hold a byte that the syntax forbids, lack its digits, or be out
// of range.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "app/core/integer_text.h"
#include "shared/core/errors.h"

namespace {

enum class Verdict { Accepted, ForbiddenByte, MissingDigits, OutOfRange };

struct Reading {
    Verdict verdict;
    std::int32_t value = 0;
};

Reading referenceRead(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {Verdict::MissingDigits};
    const std::string_view rest = text.substr(start);
    bool hexadecimal = false;
    bool negative = false;
    std::size_t prefix = 0;
    if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X') {
        hexadecimal = true;
        prefix = 1;
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        hexadecimal = true;
        prefix = 2;
    } else if (rest[0] == '+' || rest[0] == '-') {
        negative = rest[0] == '-';
        prefix = 1;
    }
    const std::string_view digits = rest.substr(prefix);
    const char* allowed = hexadecimal ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.find_first_not_of(allowed) != std::string_view::npos)
        return {Verdict::ForbiddenByte};
    if (digits.empty())
        return {Verdict::MissingDigits};
    const std::size_t firstSignificant = digits.find_first_not_of('0');
    const std::string significant(firstSignificant == std::string_view::npos ? "0" : digits.substr(firstSignificant));
    if (hexadecimal) {
        if (significant.size() > 8)
            return {Verdict::OutOfRange};
        const auto pattern = static_cast<std::uint32_t>(std::stoul(significant, nullptr, 16));
        return {Verdict::Accepted, static_cast<std::int32_t>(pattern)};
    }
    if (significant.size() > 10)
        return {Verdict::OutOfRange};
    const long long magnitude = std::stoll(significant);
    const long long value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return {Verdict::OutOfRange};
    return {Verdict::Accepted, static_cast<std::int32_t>(value)};
}

[[noreturn]] void fail(const char* what, std::string_view text)
{
    std::fprintf(stderr, "integer reader: %s for text \"", what);
    for (const char c : text)
        std::fprintf(stderr, "\\x%02x", static_cast<unsigned char>(c));
    std::fprintf(stderr, "\"\n");
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto read = parseInteger(text);
    const Reading reference = referenceRead(text);

    if (reference.verdict == Verdict::Accepted) {
        if (!read)
            fail("refused a text that the reference accepts", text);
        if (*read != reference.value)
            fail("read another value than the reference", text);
        // The value prints back, in decimal and in hexadecimal, to itself.
        if (parseInteger(std::to_string(*read)) != read)
            fail("decimal print-back differs", text);
        char hex[16];
        std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(*read));
        if (parseInteger(hex) != read)
            fail("hexadecimal print-back differs", text);
        // Leading spaces are skipped; a trailing one is refused.
        if (parseInteger("  " + text) != read)
            fail("leading spaces change the value", text);
        if (parseInteger(text + " "))
            fail("accepted a trailing space", text);
        if (readIntegerText(text) != *read)
            fail("readIntegerText differs from parseInteger", text);
        return 0;
    }

    if (read)
        fail("accepted a text that the reference refuses", text);
    try {
        readIntegerText(text);
        fail("readIntegerText did not throw", text);
    } catch (const EConvertError& error) {
        if (error.message() != "'" + text + "' は整数ではありません")
            fail("wrong message", text);
    }
    return 0;
}
