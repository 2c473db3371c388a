// The error box's full stop and the application title.
#include <string>

#include <gtest/gtest.h>

#include "shared/core/messages.h"

namespace {

// Checks two text functions against tables that share one input and output type. errorBoxText
// looks at the end of a message to decide whether it gets a full stop, and applicationTitle
// reduces an executable's path to a title. Between the two tables, the program's own messages go
// through errorBoxText, which fixes the wording as it is displayed.
struct TextCase {
    std::string input;
    std::string expected;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << "\"" << c.input << "\"";
}

class ErrorBoxText : public testing::TestWithParam<TextCase> {};

TEST_P(ErrorBoxText, AppendsAFullStopAfterCharactersAboveIt)
{
    EXPECT_EQ(errorBoxText(GetParam().input), GetParam().expected);
}

// The last character is compared with "." (0x2E) by code, not by kind: "!", ")", "-" and the space
// lie below and get nothing, while "/" and digits lie above and do. An existing full stop is not
// doubled, and an empty text stays empty. Non-ASCII endings count as above; comparing UTF-8 bytes
// as signed chars would make them negative and lose the stop.
INSTANTIATE_TEST_SUITE_P(Messages, ErrorBoxText,
                         testing::Values(TextCase{"abc", "abc."}, TextCase{"", ""},
                                         TextCase{"ends in a space ", "ends in a space "}, TextCase{"wow!", "wow!"},
                                         TextCase{"(x)", "(x)"}, TextCase{"done.", "done."},
                                         TextCase{"a-", "a-"},   // 0x2D, just below "."
                                         TextCase{"a/", "a/."},  // 0x2F, just above "."
                                         TextCase{"60", "60."}, TextCase{"\x7F", "\x7F."},
                                         TextCase{"ストリームへの書き込みエラー", "ストリームへの書き込みエラー."},
                                         TextCase{"é", "é."}));

TEST(ErrorBoxText, ProgramMessagesGetTheirFullStop)
{
    EXPECT_EQ(errorBoxText(messages::notAnInteger("")), "'' は整数ではありません.");
    EXPECT_EQ(errorBoxText(messages::notAnInteger("abc")), "'abc' は整数ではありません.");
    // An empty file name leaves both surrounding spaces in place, hence the double space in the
    // expected text.
    EXPECT_EQ(errorBoxText(messages::cannotCreateFile("")), "ファイル  を作成できません.");
    EXPECT_EQ(errorBoxText(messages::cannotCreateFile("/no/such/dir/x.bmp")),
              "ファイル /no/such/dir/x.bmp を作成できません.");
}

class ApplicationTitle : public testing::TestWithParam<TextCase> {};

TEST_P(ApplicationTitle, FromTheExecutablePath)
{
    EXPECT_EQ(applicationTitleOf(GetParam().input), GetParam().expected) << "path " << GetParam().input;
}

// The title is the part after the last slash, cut at its first dot: SIZE.TEST.EXE gives Size, and
// the dot in /dir.d/ does not count. The first character keeps its case and the rest becomes lower
// case, beyond ASCII too, so sizeMatch gives sizematch and ÉTUDE gives Étude. A leading dot or a
// trailing slash leaves an empty title.
INSTANTIATE_TEST_SUITE_P(Paths, ApplicationTitle,
                         testing::Values(TextCase{"/opt/x/Trial.EXE", "Trial"}, TextCase{"/a/SIZE.TEST.EXE", "Size"},
                                         TextCase{"/p/adjust", "adjust"}, TextCase{"/usr/bin/sizematch", "sizematch"},
                                         TextCase{"/opt/TRIAL", "Trial"}, TextCase{"/dir.d/ABC", "Abc"},
                                         TextCase{"Relative", "Relative"}, TextCase{"bin/sizeMatch", "sizematch"},
                                         TextCase{"/opt/x/ÉTUDE.BIN", "Étude"}, TextCase{"/opt/x/日本.EXE", "日本"},
                                         TextCase{"/opt/x/Ä", "Ä"}, TextCase{"/opt/x/.hidden", ""},
                                         TextCase{"/opt/x/", ""}));

// Every letter after the first is lowered, in any script; a character whose
// lower case is longer or shorter in UTF-8 takes its own length, and bytes
// that are no character stay as they are.
INSTANTIATE_TEST_SUITE_P(Letters, ApplicationTitle,
                         testing::Values(TextCase{"/opt/x/aÄB", "aäb"}, TextCase{"/opt/x/ÄÖÜ.EXE", "Äöü"},
                                         TextCase{"/opt/x/ΑΒΓΔ", "Αβγδ"}, TextCase{"/opt/x/ПРОБА", "Проба"},
                                         TextCase{"/opt/x/ＳＩＺＥ", "Ｓｉｚｅ"},
                                         TextCase{"/opt/x/xİ", "xi"},  // two bytes, lowered to one
                                         TextCase{"/opt/x/xȺ", "xⱥ"},  // two bytes, lowered to three
                                         TextCase{"/opt/x/x𐐀", "x𐐨"},  // beyond 16 bits
                                         // Stray bytes, written in octal: 0xFF, 0xC4 with no second
                                         // byte, 0xC3 at the end, an overlong form of U+0000.
                                         TextCase{"/opt/x/A\377B", "A\377b"}, TextCase{"/opt/x/\304B", "\304b"},
                                         TextCase{"/opt/x/A\303", "A\303"},
                                         TextCase{"/opt/x/A\340\200\200B", "A\340\200\200b"},
                                         TextCase{"/opt/x/日本ＡＢ", "日本ａｂ"}));

}  // namespace
