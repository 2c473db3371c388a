#include "shared/core/messages.h"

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

// Index of the first byte of the UTF-8 character that follows byte i.
std::size_t nextCharacter(std::string_view s, std::size_t i)
{
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

}  // namespace

std::string applicationTitle(std::string_view executablePath)
{
    std::string_view name = executablePath;
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    if (const auto dot = name.find('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    if (name.empty())
        return {};
    // Lower-case ASCII only: the first character stays as it is, whatever its length.
    const std::size_t first = nextCharacter(name, 0);
    std::string title(name);
    for (std::size_t i = first; i < title.size(); ++i)
        if (title[i] >= 'A' && title[i] <= 'Z')
            title[i] = static_cast<char>(title[i] - 'A' + 'a');
    return title;
}
