/*
 * Turns the text of a numeric field into a 32-bit integer. parseInteger skips leading spaces and
 * lets the prefix choose the hexadecimal or the decimal reader; each of them refuses by returning
 * no value, which readIntegerText turns into an exception.
 */
#include "app/core/integer_text.h"

#include "shared/core/errors.h"
#include "shared/core/messages.h"

namespace {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::int32_t> parseHexDigits(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t pattern = 0;
    int significant = 0;
    for (const char c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        // Leading zeros do not count, so "$00000000F" is 15. Stopping at the ninth significant
        // digit keeps the shift below from losing bits; "$FFFFFFFF" gives -1.
        if (significant > 0 || digit != 0)
            ++significant;
        if (significant > 8)
            return std::nullopt;
        pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(pattern);
}

std::optional<std::int32_t> parseDecimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // Accumulate the magnitude; 2147483648 is allowed only with a minus sign.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Checked after every digit, so the 64-bit magnitude cannot overflow however long the text
        // is.
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

std::optional<std::int32_t> parseInteger(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    // No sign is looked for before a hexadecimal prefix: "-$5" goes to the decimal reader, which
    // refuses it at the "$".
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        return parseHexDigits(text.substr(1));
    if (text.starts_with("0x") || text.starts_with("0X"))
        return parseHexDigits(text.substr(2));
    return parseDecimal(text);
}

std::int32_t readIntegerText(std::string_view text)
{
    if (const auto value = parseInteger(text))
        return *value;
    throw EConvertError(messages::notAnInteger(text));
}
