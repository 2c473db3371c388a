#pragma once
// The integer syntax of the numeric fields.
//
// Accepted, and nothing else: any number of leading ASCII spaces, then either
// a decimal number with an optional sign within the 32-bit signed range, or a
// hexadecimal number after "$", "x", "X", "0x" or "0X" with at most eight
// significant digits, taken as a 32-bit two's-complement pattern. Nothing may
// follow the digits. Text is UTF-8; any non-ASCII byte makes it invalid.
#include <cstdint>
#include <optional>
#include <string_view>

std::optional<std::int32_t> parseInteger(std::string_view text);

// parseInteger, or EConvertError "'%s' は整数ではありません" with the text as typed.
std::int32_t readIntegerText(std::string_view text);
