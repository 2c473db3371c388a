#pragma once
// Every message text of the program, and the rules that shape the texts the
// user sees: the error box's full stop and the application title.
#include <string>
#include <string_view>

namespace messages {

// "'%s' は整数ではありません" with the field's text as typed.
std::string notAnInteger(std::string_view text);
// "ファイル %s を作成できません" with the path as typed.
std::string cannotCreateFile(std::string_view path);
inline constexpr std::string_view kWriteError = "ストリームへの書き込みエラー";
inline constexpr std::string_view kOutOfResources = "システム リソースが足りません";

}  // namespace messages

// The error box's text: a "." is appended when the message is not empty and
// its last character lies above "." (0x2E). Any non-ASCII last character
// counts as above, as every multi-byte character's lead byte does.
std::string errorBoxText(std::string_view message);

// The application title from the executable's path: the part after the last
// "/", cut before its first ".", every character after the first lower-cased.
std::string applicationTitleOf(std::string_view executablePath);
