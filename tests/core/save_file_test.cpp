// Saving the test picture: the exact file, where a typed path lands, and the
// two failure messages. How the file is written is file_writer_test.cpp's.
#include "export/core/save_file.h"
#include "export/core/save_path.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "directory_snapshot.h"
#include "export/core/bmp.h"
#include "shared/core/errors.h"
#include "stimulus/core/panel.h"

namespace fs = std::filesystem;

namespace {

// ---- the pictures ----------------------------------------------------------

// A picture as the test drawing leaves it: the background framed in black,
// a square of columns and rows 170 … 228 in the square's colour, converted
// to 24 bits per pixel.
std::unique_ptr<TImage> paintPicture(TColor background, TColor square)
{
    // Built in two steps that depend on pen state: the frame needs the canvas's pen visible, and
    // the square is drawn only after the pen is clear. With a clear pen the rectangle loses one
    // more column and row, so 170 to 230 fills 170 to 228 and not 229.
    auto image = std::make_unique<TImage>();
    PanelCanvas& canvas = image->Canvas();
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = background;
    canvas.Rectangle(0, 0, 400, 400);
    canvas.Pen.Style = psClear;
    canvas.Brush.Color = square;
    canvas.Rectangle(170, 170, 230, 230);
    // Converting comes last because the drawing itself happens in the display format; the raster
    // handed back is already 24-bit.
    image->convertTo24Bits();
    return image;
}

// Encoder output becomes a string so that it compares directly with what readFile returns.
std::string bytesOf(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The three bytes (blue, green, red) of the pixel (x, y) in a 400 × 400 file.
std::string pixelBytes(const std::string& file, std::size_t x, std::size_t y)
{
    // Rows are stored bottom-up after a 54-byte header, and 400 pixels of 3 bytes make 1200, a
    // multiple of 4, so no row padding enters the sum. Pixel (0, 399) is at 54, and (399, 0) at 54
    // + 399 * 1200 + 1197 = 480051, the last three bytes of the file.
    return file.substr(54 + (399 - y) * 1200 + 3 * x, 3);
}

// Reads whitespace-separated hex numbers, one byte each, until the text ends or a token is not
// hex; "42 4D" gives "BM".
std::string fromHex(std::string_view hex)
{
    std::istringstream in{std::string(hex)};
    std::string out;
    // An unsigned is needed here: extracting into a char would take a single character and ignore
    // std::hex.
    unsigned value = 0;
    while (in >> std::hex >> value)
        out += static_cast<char>(value);
    return out;
}

// The explicit length keeps the NUL bytes. Built from the bare literal, kRed would stop at its
// first byte and be empty.
const std::string kRed("\x00\x00\xFF", 3);
const std::string kBlue("\xFF\x00\x00", 3);
const std::string kBlack("\x00\x00\x00", 3);

// ---- files -----------------------------------------------------------------

// Where two files' bytes first differ; empty when they are the same.
std::string difference(const std::string& found, const std::string& expected)
{
    // The four-iterator form stops at the end of the shorter string, so a truncated or overlong
    // file is reported as a difference too: "abc" against "ab" differs at byte 2 of 3 (expected
    // 2).
    const auto at = std::mismatch(found.begin(), found.end(), expected.begin(), expected.end());
    if (at.first == found.end() && at.second == expected.end())
        return {};
    // Position and sizes only, since a plain string comparison would print two files of about 480
    // KB on failure.
    return "first difference at byte " + std::to_string(at.first - found.begin()) + " of " +
           std::to_string(found.size()) + " (expected " + std::to_string(expected.size()) + ")";
}

void writeFile(const std::string& path, const std::string& content, mode_t mode = 0644)
{
    // The temporary stream is destroyed at the end of this statement, so the bytes are flushed and
    // the file is closed before its mode is set.
    std::ofstream(path, std::ios::binary) << content;
    // Setting the mode with chmod keeps the umask out of it. A failed ASSERT returns from this
    // helper only; the calling test goes on.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// A set makes the result independent of the order in which the directory is listed. Hidden names
// are included, and subdirectories appear by name without being entered.
std::set<std::string> namesIn(const std::string& directory)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

std::string cannotCreate(const std::string& typed)
{
    return "ファイル " + typed + " を作成できません";
}

// ---- scoped process settings -----------------------------------------------

class ScopedCurrentDirectory {
public:
    // The old directory is stored in the initialiser, before the body changes it. If the change
    // throws, the destructor does not run, and there is nothing to restore.
    explicit ScopedCurrentDirectory(const std::string& directory) : m_previous(fs::current_path())
    {
        fs::current_path(directory);
    }
    // Runs on early returns and exceptions as well. A guard local to a test body is gone before
    // TearDown, so the temporary directory is not removed while it is the current one.
    ~ScopedCurrentDirectory() { fs::current_path(m_previous); }

private:
    fs::path m_previous;
};

// ---- fixture ---------------------------------------------------------------

class SaveFileTest : public ::testing::Test {
protected:
    // The home directory used for drive paths lies inside the temporary one, so "home" shows up in
    // every listing or snapshot of dir().
    void SetUp() override
    {
        m_dir = makeTemporaryDirectory("sizematch-save");
        fs::create_directory(home());
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The error_code overload does not throw, so a failed clean-up cannot fail a test.
        fs::remove_all(m_dir, ignored);
    }

    const std::string& dir() const { return m_dir; }
    std::string at(std::string_view name) const { return m_dir + "/" + std::string(name); }
    std::string home() const { return at("home"); }

    // Hands over the raster as it is, without converting it, and passes the test's own home so
    // that "c:\" paths never reach the real one.
    void save(const TImage& image, std::string_view typed) const { saveBmpFile(*image.raster(), typed, home()); }

    // Members initialise in declaration order, so the pictures must stay above the encoded files
    // made from them. They are built afresh for each test.
    std::unique_ptr<TImage> m_redOnBlue = paintPicture(clBlue, clRed);
    // Colours hold red in the low byte: 0x00FFFF is red plus green, hence yellow, and 0x00FF00 is
    // green.
    std::unique_ptr<TImage> m_greenOnYellow = paintPicture(0x00FFFF, 0x00FF00);
    std::string m_redOnBlueFile = bytesOf(encodeBmp(*m_redOnBlue->raster()));
    std::string m_greenOnYellowFile = bytesOf(encodeBmp(*m_greenOnYellow->raster()));

private:
    std::string m_dir;
};

// ---- the file --------------------------------------------------------------

TEST_F(SaveFileTest, WritesTheExactBmpFileOfThePicture)
{
    save(*m_redOnBlue, at("stimulus.bmp"));
    const std::string file = readFile(at("stimulus.bmp"));

    // 54 header bytes + 400 rows * 1200 bytes = 480054. An ASSERT, because the substr calls below
    // would throw on a file too short for their offsets.
    ASSERT_EQ(file.size(), 480054u);
    // Fields are little-endian: 36 53 07 00 is 0x00075336 = 480054, the file size, 36 is the
    // offset 54 of the pixels, 90 01 is 400 for width and height, 18 is 24 bits, and 00 53 07 00
    // is 480000 bytes of pixels.
    EXPECT_EQ(file.substr(0, 54),
              fromHex("42 4D 36 53 07 00 00 00 00 00 36 00 00 00 28 00 00 00 90 01 00 00 90 01 00 00 "
                      "01 00 18 00 00 00 00 00 00 53 07 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                      "00 00 00 00"));
    EXPECT_EQ(pixelBytes(file, 200, 200), kRed);
    EXPECT_EQ(pixelBytes(file, 170, 170), kRed);
    // Columns 228 and 229 straddle the right edge of the square, and row 169 lies just above its
    // top, so a shift or growth by one pixel shows here.
    EXPECT_EQ(pixelBytes(file, 228, 228), kRed);
    EXPECT_EQ(pixelBytes(file, 229, 200), kBlue);
    EXPECT_EQ(pixelBytes(file, 200, 169), kBlue);
    // Diagonally next to the bottom-left corner, which shows that the frame is one pixel wide.
    EXPECT_EQ(pixelBytes(file, 1, 398), kBlue);
    EXPECT_EQ(pixelBytes(file, 0, 399), kBlack);  // the first pixel in the file
    EXPECT_EQ(pixelBytes(file, 399, 0), kBlack);  // the last
    EXPECT_EQ(difference(file, m_redOnBlueFile), "");
    // Nothing else is left in the directory, no temporary file in particular.
    EXPECT_EQ(namesIn(dir()), (std::set<std::string>{"home", "stimulus.bmp"}));
}

TEST_F(SaveFileTest, SavingAgainReplacesTheFile)
{
    save(*m_redOnBlue, at("stimulus.bmp"));
    const std::string first = readFile(at("stimulus.bmp"));
    save(*m_redOnBlue, at("stimulus.bmp"));
    EXPECT_EQ(difference(readFile(at("stimulus.bmp")), first), "");

    save(*m_greenOnYellow, at("stimulus.bmp"));
    EXPECT_EQ(difference(readFile(at("stimulus.bmp")), m_greenOnYellowFile), "");
    // Guards the check above: if both pictures encoded to the same bytes, a save that replaced
    // nothing would pass.
    EXPECT_NE(difference(m_greenOnYellowFile, first), "");
}

TEST_F(SaveFileTest, TheExtensionNeverChangesTheBytes)
{
    // The names cover upper case, other formats, a double extension, none at all and a leading
    // dot; the bytes must be the BMP in each case.
    for (const std::string name : {"a.bmp", "a.BMP", "a.png", "a.jpg.txt", "noextension", ".hidden"}) {
        SCOPED_TRACE(name);
        save(*m_redOnBlue, at(name));
        EXPECT_EQ(difference(readFile(at(name)), m_redOnBlueFile), "");
    }
}

TEST_F(SaveFileTest, ARasterStillInTheDisplayFormatIsSavedAsItsConversion)
{
    TImage image;
    image.Canvas().Brush.Color = clRed;
    image.Canvas().Rectangle(10, 10, 300, 200);
    // States the premise. Were the raster already 24-bit, the rest would not exercise conversion
    // during a save.
    ASSERT_EQ(image.raster()->format(), PixelFormat::Screen);
    // Must come before convertTo24Bits, which changes this same image; the converted image then
    // supplies the expected bytes.
    save(image, at("display.bmp"));
    image.convertTo24Bits();
    EXPECT_EQ(difference(readFile(at("display.bmp")), bytesOf(encodeBmp(*image.raster()))), "");
}

// ---- where a typed path lands ----------------------------------------------

TEST(MapSavePath, ReadsBackslashesAndDrivePaths)
{
    struct Case {
        std::string typed, home, expected;
    };
    // One ASCII letter, a colon and a separator stand for the home directory; "1:", "cd:" and a
    // leading space do not count as a drive. Backslashes become slashes either way. A home ending
    // in a slash gets no second one, and an empty home leaves the relative "x.bmp" rather than
    // "/x.bmp".
    const Case cases[] = {
        {"c:\\stimulus.bmp", "/home/u", "/home/u/stimulus.bmp"},
        {"D:/data/x.bmp", "/home/u", "/home/u/data/x.bmp"},
        {"z:\\a\\b\\c.bmp", "/home/u/", "/home/u/a/b/c.bmp"},
        {"C:\\", "/home/u", "/home/u/"},
        {"c:\\x.bmp", "", "x.bmp"},
        {"c:stimulus.bmp", "/home/u", "c:stimulus.bmp"},  // no separator: an ordinary name
        {"1:\\x.bmp", "/home/u", "1:/x.bmp"},
        {"cd:\\x.bmp", "/home/u", "cd:/x.bmp"},
        {"sub\\x.bmp", "/home/u", "sub/x.bmp"},
        {"/abs/x.bmp", "/home/u", "/abs/x.bmp"},
        {"\\\\server\\share\\x.bmp", "/home/u", "//server/share/x.bmp"},
        {" c:\\x.bmp", "/home/u", " c:/x.bmp"},
        {"", "/home/u", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapSavePath(c.typed, c.home), c.expected) << "typed: " << c.typed << ", home: " << c.home;
}

TEST_F(SaveFileTest, ATypedPathLandsWhereItIsMapped)
{
    // These directories have to exist beforehand, since a save into a missing directory is an
    // error and does not create it.
    fs::create_directories(at("work/sub"));
    fs::create_directories(at("home/data"));
    // Relative names resolve against this directory while drive paths go to home(), so the two
    // kinds land in different places.
    const ScopedCurrentDirectory inWork(at("work"));
    struct Case {
        std::string typed, expectedFile;
    };
    const Case cases[] = {
        {"stimulus.bmp", at("work/stimulus.bmp")},
        {"sub\\x.bmp", at("work/sub/x.bmp")},
        {"./sub/y", at("work/sub/y")},
        {"c:\\stimulus.bmp", at("home/stimulus.bmp")},
        {"D:/data/x.bmp", at("home/data/x.bmp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        save(*m_redOnBlue, c.typed);
        EXPECT_EQ(difference(readFile(c.expectedFile), m_redOnBlueFile), "");
    }
}

TEST(UserHomeDirectory, IsHomeOrElseThePasswordEntry)
{
    const char* saved = std::getenv("HOME");
    // Copied at once, because the setenv calls below may invalidate the pointer getenv returned.
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    // Also a copy: getpwuid returns static storage that a later call may overwrite. The ASSERT
    // above leaves before HOME has been touched.
    const std::string passwordHome = entry->pw_dir;

    ::setenv("HOME", "/somewhere/else", 1);
    EXPECT_EQ(userHomeDirectory(), "/somewhere/else");
    ::setenv("HOME", "", 1);
    // An empty HOME counts as unset and does not yield an empty path.
    EXPECT_EQ(userHomeDirectory(), passwordHome);
    ::unsetenv("HOME");
    EXPECT_EQ(userHomeDirectory(), passwordHome);

    // With no earlier value, the unsetenv above has already put the environment back as it was.
    if (previous)
        ::setenv("HOME", previous->c_str(), 1);
}

// ---- the two messages -----------------------------------------------------

struct MessageCase {
    // Becomes part of the test's name in googletest, so letters, digits and underscores only.
    std::string name;
    std::string typed;  // relative to the test's directory
    bool writeError;    // otherwise the file cannot be created
};

void PrintTo(const MessageCase& c, std::ostream* out)
{
    *out << c.name;
}

// Adds only the parameter interface, because SaveFileTest already derives from testing::Test and
// TestWithParam would bring in a second copy of it.
class SaveFileMessageTest : public SaveFileTest, public ::testing::WithParamInterface<MessageCase> {};

// The writer's own cases are in file_writer_test.cpp; here each kind of
// failure becomes its error with the path exactly as typed, and nothing on
// disk changes.
TEST_P(SaveFileMessageTest, QuotesThePathAsTypedAndChangesNothing)
{
    const MessageCase& c = GetParam();
    // Holds the other picture, so if a save wrongly wrote the red one over it, the snapshot would
    // differ.
    writeFile(at("earlier.bmp"), m_greenOnYellowFile);
    fs::create_directory(at("sub"));
    // A link that points to itself, which no open can resolve.
    fs::create_symlink("loop.bmp", at("loop.bmp"));
    // Taken after the set-up and before the save; home() is inside dir(), so the cases with drive
    // paths are covered too.
    const auto before = snapshot(dir());
    const ScopedCurrentDirectory inDir(dir());

    try {
        save(*m_redOnBlue, c.typed);
        // ADD_FAILURE does not leave the test, so the comparison of the snapshots still runs.
        ADD_FAILURE() << "saved without an error";
    } catch (const EFCreateError& error) {
        EXPECT_FALSE(c.writeError) << "EFCreateError " << error.what();
        EXPECT_EQ(error.message(), cannotCreate(c.typed));
    } catch (const EWriteError& error) {
        // The write error carries a fixed text without the path, unlike the create error.
        EXPECT_TRUE(c.writeError) << "EWriteError";
        EXPECT_EQ(error.message(), "ストリームへの書き込みエラー");
    }
    EXPECT_EQ(snapshot(dir()), before);
}

// "c:\" maps to the home directory with a trailing slash, so it names a directory. The NUL case
// gives its length, 7, to keep the bytes after the NUL. /dev/full opens normally and fails on
// writing with no space left, which makes it the one case expecting EWriteError.
INSTANTIATE_TEST_SUITE_P(EveryKind, SaveFileMessageTest,
                         ::testing::Values(MessageCase{"EmptyPath", "", false},
                                           MessageCase{"MissingDirectory", "nodir/x.bmp", false},
                                           MessageCase{"MissingDirectoryTypedWithBackslashes", "nodir\\x.bmp", false},
                                           MessageCase{"MissingDirectoryUnderHome", "c:\\nodir\\stimulus.bmp", false},
                                           MessageCase{"DriveRootIsTheHomeDirectory", "c:\\", false},
                                           MessageCase{"DirectoryAtThePath", "sub", false},
                                           MessageCase{"TrailingSlash", "earlier.bmp/", false},
                                           MessageCase{"LoopOfLinks", "loop.bmp", false},
                                           MessageCase{"NameWithNul", std::string("a\0b.bmp", 7), false},
                                           MessageCase{"FullDevice", "/dev/full", true}),
                         [](const ::testing::TestParamInfo<MessageCase>& param) { return param.param.name; });

TEST_F(SaveFileTest, AnEmptyPathLeavesTwoSpacesInTheMessage)
{
    try {
        save(*m_redOnBlue, "");
        ADD_FAILURE() << "saved without an error";
    } catch (const EFCreateError& error) {
        // Written out in full instead of using cannotCreate, so the text is checked independently
        // of that helper: the spaces on either side of the empty path both remain.
        EXPECT_EQ(error.message(), "ファイル  を作成できません");
    }
}

}  // namespace
