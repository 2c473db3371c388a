#include "shared/core/messages.h"

#include <locale>
#include <optional>
#include <stdexcept>

namespace messages {

std::string notAnInteger(std::string_view text)
{
    return "'" + std::string(text) + "' は整数ではありません";
}

std::string cannotCreateFile(std::string_view path)
{
    return "ファイル " + std::string(path) + " を作成できません";
}

}  // namespace messages

std::string errorBoxText(std::string_view message)
{
    std::string text(message);
    // The last character of UTF-8 text ends in a byte that is either ASCII or
    // a continuation byte (0x80 and above); both compare correctly unsigned.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

namespace {

// One UTF-8 character: its code point, or none where the bytes at that place
// are no well-formed character; its length in bytes (1 for a stray byte).
struct Utf8Character {
    std::optional<char32_t> codePoint;
    std::size_t length;
};

Utf8Character decodeAt(std::string_view s, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return {lead, 1};
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || i + length > s.size())
        return {std::nullopt, 1};
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return {std::nullopt, 1};
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {std::nullopt, 1};
    return {c, length};
}

void appendUtf8(std::string& s, char32_t c)
{
    if (c < 0x80) {
        s += static_cast<char>(c);
        return;
    }
    const int length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    constexpr unsigned char kLeadBits[] = {0, 0, 0xC0, 0xE0, 0xF0};
    s += static_cast<char>(kLeadBits[length] | (c >> (6 * (length - 1))));
    for (int k = length - 2; k >= 0; --k)
        s += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
}

// The lower case of a character by Unicode's simple case mapping, the same
// whatever the user's language (no Turkish dotless i); where the system has
// no Unicode character table, letters A-Z only.
char32_t lowerCase(char32_t c)
{
    static const std::locale unicode = [] {
        try {
            return std::locale("C.UTF-8");
        } catch (const std::runtime_error&) {
            return std::locale::classic();
        }
    }();
    static const auto& characters = std::use_facet<std::ctype<wchar_t>>(unicode);
    return static_cast<char32_t>(characters.tolower(static_cast<wchar_t>(c)));
}

}  // namespace

std::string applicationTitleOf(std::string_view executablePath)
{
    std::string_view name = executablePath;
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    if (const auto dot = name.find('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    // The first character stays as it is; every later one is lower-cased. A
    // byte that is no part of a well-formed character is kept as it is.
    std::string title;
    for (std::size_t i = 0; i < name.size();) {
        const Utf8Character character = decodeAt(name, i);
        if (i == 0 || !character.codePoint)
            title.append(name.substr(i, character.length));
        else
            appendUtf8(title, lowerCase(*character.codePoint));
        i += character.length;
    }
    return title;
}
