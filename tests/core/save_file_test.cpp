// Saving the test picture: the exact file, where a typed path lands, the
// safe replacement and the two failure messages. Every case holds when the
// tests run as root.
#include "export/save_file.h"
#include "export/save_path.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

#include "app/errors.h"
#include "export/bmp.h"
#include "scoped_file_size_limit.h"
#include "stimulus/panel.h"

namespace fs = std::filesystem;

namespace {

// ---- the pictures ----------------------------------------------------------

// A picture as the test drawing leaves it: the background framed in black,
// a square of columns and rows 170 … 228 in the square's colour, converted
// to 24 bits per pixel.
std::unique_ptr<TImage> paintPicture(TColor background, TColor square)
{
    auto image = std::make_unique<TImage>();
    TCanvas& canvas = image->Canvas();
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = background;
    canvas.Rectangle(0, 0, 400, 400);
    canvas.Pen.Style = psClear;
    canvas.Brush.Color = square;
    canvas.Rectangle(170, 170, 230, 230);
    image->ConvertTo24Bits();
    return image;
}

std::string bytesOf(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The three bytes (blue, green, red) of the pixel (x, y) in a 400 × 400 file.
std::string pixelBytes(const std::string& file, std::size_t x, std::size_t y)
{
    return file.substr(54 + (399 - y) * 1200 + 3 * x, 3);
}

std::string fromHex(std::string_view hex)
{
    std::istringstream in{std::string(hex)};
    std::string out;
    unsigned value = 0;
    while (in >> std::hex >> value)
        out += static_cast<char>(value);
    return out;
}

const std::string kRed("\x00\x00\xFF", 3);
const std::string kBlue("\xFF\x00\x00", 3);
const std::string kBlack("\x00\x00\x00", 3);

// ---- files -----------------------------------------------------------------

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& content, mode_t mode = 0644)
{
    std::ofstream(path, std::ios::binary) << content;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

mode_t modeOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

bool isSymlink(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Everything under a directory: each name with its kind, mode and content
// (or link text). Two equal snapshots mean nothing was created, removed or
// changed, temporary files included.
void addEntries(const fs::path& root, const fs::path& directory, std::map<std::string, std::string>& entries)
{
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string path = entry.path().string();
        const std::string name = entry.path().lexically_relative(root).string();
        struct stat status {};
        ::lstat(path.c_str(), &status);
        const std::string mode = std::to_string(status.st_mode & 07777);
        if (S_ISLNK(status.st_mode)) {
            entries[name] = "link " + fs::read_symlink(entry.path()).string();
        } else if (S_ISDIR(status.st_mode)) {
            entries[name] = "directory " + mode;
            addEntries(root, entry.path(), entries);
        } else if (S_ISREG(status.st_mode)) {
            entries[name] = "file " + mode + " " + readFile(path);
        } else {
            entries[name] = "other " + mode;
        }
    }
}

// Everything under a directory: each name with its kind, mode and content
// (or link text); links are not followed. Two equal snapshots mean nothing
// was created, removed or changed, temporary files included.
std::map<std::string, std::string> snapshot(const std::string& directory)
{
    std::map<std::string, std::string> entries;
    addEntries(directory, directory, entries);
    return entries;
}

std::set<std::string> namesIn(const std::string& directory)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

void makeDirectoriesWritable(const fs::path& directory)
{
    ::chmod(directory.c_str(), 0700);
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(directory, ignored)) {
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) == 0 && S_ISDIR(status.st_mode))
            makeDirectoriesWritable(entry.path());
    }
}

std::string makeTemporaryDirectory()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/sizematch-save-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed for " + pattern);
    return pattern;
}

std::string cannotCreate(const std::string& typed)
{
    return "ファイル " + typed + " を作成できません";
}

// ---- scoped process settings -----------------------------------------------

class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::string& directory) : m_previous(fs::current_path())
    {
        fs::current_path(directory);
    }
    ~ScopedCurrentDirectory() { fs::current_path(m_previous); }

private:
    fs::path m_previous;
};

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

// Root takes the effective ids of "nobody" for a while, so that permission
// checks apply; anyone else already is subject to them and stays as is.
class ScopedUnprivileged {
public:
    static constexpr uid_t kNobody = 65534;
    ScopedUnprivileged()
    {
        if (::geteuid() != 0) {
            m_ok = true;
            return;
        }
        m_switched = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
        m_ok = m_switched;
    }
    ~ScopedUnprivileged()
    {
        if (m_switched) {
            [[maybe_unused]] const int uid = ::seteuid(0);
            [[maybe_unused]] const int gid = ::setegid(0);
        }
    }
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
    bool m_switched = false;
};

// Marks a file immutable (no one may change, replace or remove it) while in
// scope, where the file system and our privileges allow it.
class ScopedImmutable {
public:
    explicit ScopedImmutable(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        int flags = 0;
        if (m_fd < 0 || ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) != 0)
            return;
        m_flags = flags;
        flags |= FS_IMMUTABLE_FL;
        m_ok = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ~ScopedImmutable()
    {
        if (m_ok)
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &m_flags);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_ok; }

private:
    int m_fd;
    int m_flags = 0;
    bool m_ok = false;
};

// ---- fixture ---------------------------------------------------------------

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = makeTemporaryDirectory();
        fs::create_directory(home());
    }
    void TearDown() override
    {
        // A test that stopped early may have left a directory read-only.
        makeDirectoriesWritable(m_dir);
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    const std::string& dir() const { return m_dir; }
    std::string at(std::string_view name) const { return m_dir + "/" + std::string(name); }
    std::string home() const { return at("home"); }

    void save(const TImage& image, std::string_view typed) const { saveBmpFile(*image.raster(), typed, home()); }

    std::unique_ptr<TImage> m_redOnBlue = paintPicture(clBlue, clRed);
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

    ASSERT_EQ(file.size(), 480054u);
    EXPECT_EQ(file.substr(0, 54),
              fromHex("42 4D 36 53 07 00 00 00 00 00 36 00 00 00 28 00 00 00 90 01 00 00 90 01 00 00 "
                      "01 00 18 00 00 00 00 00 00 53 07 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                      "00 00 00 00"));
    EXPECT_EQ(pixelBytes(file, 200, 200), kRed);
    EXPECT_EQ(pixelBytes(file, 170, 170), kRed);
    EXPECT_EQ(pixelBytes(file, 228, 228), kRed);
    EXPECT_EQ(pixelBytes(file, 229, 200), kBlue);
    EXPECT_EQ(pixelBytes(file, 200, 169), kBlue);
    EXPECT_EQ(pixelBytes(file, 1, 398), kBlue);
    EXPECT_EQ(pixelBytes(file, 0, 399), kBlack);  // the first pixel in the file
    EXPECT_EQ(pixelBytes(file, 399, 0), kBlack);  // the last
    EXPECT_EQ(file, m_redOnBlueFile);
    // Nothing else is left in the directory, no temporary file in particular.
    EXPECT_EQ(namesIn(dir()), (std::set<std::string>{"home", "stimulus.bmp"}));
}

TEST_F(SaveFileTest, SavingAgainReplacesTheFile)
{
    save(*m_redOnBlue, at("stimulus.bmp"));
    const std::string first = readFile(at("stimulus.bmp"));
    save(*m_redOnBlue, at("stimulus.bmp"));
    EXPECT_EQ(readFile(at("stimulus.bmp")), first);

    save(*m_greenOnYellow, at("stimulus.bmp"));
    EXPECT_EQ(readFile(at("stimulus.bmp")), m_greenOnYellowFile);
    EXPECT_NE(m_greenOnYellowFile, first);
}

TEST_F(SaveFileTest, TheExtensionNeverChangesTheBytes)
{
    for (const std::string name : {"a.bmp", "a.BMP", "a.png", "a.jpg.txt", "noextension", ".hidden"}) {
        SCOPED_TRACE(name);
        save(*m_redOnBlue, at(name));
        EXPECT_EQ(readFile(at(name)), m_redOnBlueFile);
    }
}

TEST_F(SaveFileTest, ARasterStillInTheDisplayFormatIsSavedAsItsConversion)
{
    TImage image;
    image.Canvas().Brush.Color = clRed;
    image.Canvas().Rectangle(10, 10, 300, 200);
    ASSERT_EQ(image.raster()->format(), PixelFormat::Screen);
    save(image, at("display.bmp"));
    image.ConvertTo24Bits();
    EXPECT_EQ(readFile(at("display.bmp")), bytesOf(encodeBmp(*image.raster())));
}

// ---- where a typed path lands ----------------------------------------------

TEST(MapSavePath, ReadsBackslashesAndDrivePaths)
{
    struct Case {
        std::string typed, home, expected;
    };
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
    fs::create_directories(at("work/sub"));
    fs::create_directories(at("home/data"));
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
        EXPECT_EQ(readFile(c.expectedFile), m_redOnBlueFile);
    }
}

TEST(UserHomeDirectory, IsHomeOrElseThePasswordEntry)
{
    const char* saved = std::getenv("HOME");
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const std::string passwordHome = entry->pw_dir;

    ::setenv("HOME", "/somewhere/else", 1);
    EXPECT_EQ(userHomeDirectory(), "/somewhere/else");
    ::setenv("HOME", "", 1);
    EXPECT_EQ(userHomeDirectory(), passwordHome);
    ::unsetenv("HOME");
    EXPECT_EQ(userHomeDirectory(), passwordHome);

    if (previous)
        ::setenv("HOME", previous->c_str(), 1);
}

// ---- modes and links -------------------------------------------------------

TEST_F(SaveFileTest, ANewFileGetsTheModeOfANewlyCreatedFile)
{
    for (const mode_t mask : std::initializer_list<mode_t>{022, 077, 027, 0}) {
        SCOPED_TRACE(mask);
        const ScopedUmask umask(mask);
        const std::string path = at("new" + std::to_string(mask) + ".bmp");
        save(*m_redOnBlue, path);
        EXPECT_EQ(modeOf(path), 0666u & ~mask);
    }
}

TEST_F(SaveFileTest, AReplacedFileKeepsItsMode)
{
    const ScopedUmask umask(077);
    for (const mode_t mode : std::initializer_list<mode_t>{0644, 0600, 0640, 0666, 0755, 0604}) {
        SCOPED_TRACE(mode);
        const std::string path = at("old" + std::to_string(mode) + ".bmp");
        writeFile(path, "earlier", mode);
        save(*m_redOnBlue, path);
        EXPECT_EQ(modeOf(path), mode);
        EXPECT_EQ(readFile(path), m_redOnBlueFile);
    }
}

TEST_F(SaveFileTest, ASymbolicLinkIsFollowedAndStays)
{
    fs::create_directory(at("real"));
    struct Case {
        std::string link, linkText, target;
        bool targetExists;
    };
    const Case cases[] = {
        {"relative.bmp", "real/a.bmp", at("real/a.bmp"), true},
        {"absolute.bmp", at("real/b.bmp"), at("real/b.bmp"), true},
        {"dangling.bmp", "real/c.bmp", at("real/c.bmp"), false},
        {"chain.bmp", "relative.bmp", at("real/a.bmp"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        if (c.targetExists)
            writeFile(c.target, "earlier", 0640);
        fs::create_symlink(c.linkText, at(c.link));
        save(*m_redOnBlue, at(c.link));
        EXPECT_TRUE(isSymlink(at(c.link)));
        EXPECT_EQ(fs::read_symlink(at(c.link)).string(), c.linkText);
        EXPECT_EQ(readFile(c.target), m_redOnBlueFile);
        if (c.targetExists) {
            EXPECT_EQ(modeOf(c.target), 0640u);
        }
    }
    // No temporary file is left beside the links or the targets.
    EXPECT_EQ(namesIn(at("real")), (std::set<std::string>{"a.bmp", "b.bmp", "c.bmp"}));
    EXPECT_EQ(namesIn(dir()),
              (std::set<std::string>{"home", "real", "relative.bmp", "absolute.bmp", "dangling.bmp", "chain.bmp"}));
}

// ---- files that cannot be created ------------------------------------------

struct CreateFailure {
    std::string name;
    std::string typed;                              // relative to the test's directory
    std::function<void(const std::string&)> setUp;  // given the test's directory
};

void PrintTo(const CreateFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

class SaveFileCreateFailureTest : public SaveFileTest, public ::testing::WithParamInterface<CreateFailure> {};

TEST_P(SaveFileCreateFailureTest, FailsWithTheTypedPathAndChangesNothing)
{
    const CreateFailure& failure = GetParam();
    writeFile(at("earlier.bmp"), m_greenOnYellowFile);
    if (failure.setUp)
        failure.setUp(dir());
    const auto before = snapshot(dir());
    const ScopedCurrentDirectory inDir(dir());

    try {
        save(*m_redOnBlue, failure.typed);
        ADD_FAILURE() << "saved without an error";
    } catch (const EFCreateError& error) {
        EXPECT_STREQ(error.what(), cannotCreate(failure.typed).c_str());
    }
    EXPECT_EQ(snapshot(dir()), before);
}

const auto setUpDirectory = [](const std::string& dir) { fs::create_directory(dir + "/sub"); };
const auto setUpReadOnly = [](mode_t mode) {
    return [mode](const std::string& dir) { writeFile(dir + "/ro.bmp", "read-only", mode); };
};
const auto setUpLink = [](std::string link, std::string linkText) {
    return [link, linkText](const std::string& dir) { fs::create_symlink(linkText, dir + "/" + link); };
};

INSTANTIATE_TEST_SUITE_P(
    EveryReason, SaveFileCreateFailureTest,
    ::testing::Values(CreateFailure{"EmptyPath", "", {}}, CreateFailure{"MissingDirectory", "nodir/x.bmp", {}},
                      CreateFailure{"MissingDirectoryTypedWithBackslashes", "nodir\\x.bmp", {}},
                      CreateFailure{"MissingDirectoryUnderHome", "c:\\nodir\\stimulus.bmp", {}},
                      CreateFailure{"DriveRootIsTheHomeDirectory", "c:\\", {}},
                      CreateFailure{"DirectoryAtThePath", "sub", setUpDirectory},
                      CreateFailure{"DirectoryWithTrailingSlash", "sub/", setUpDirectory},
                      CreateFailure{"NewNameWithTrailingSlash", "new.bmp/", {}},
                      CreateFailure{"ExistingFileWithTrailingSlash", "earlier.bmp/", {}},
                      CreateFailure{"FileUsedAsDirectory", "earlier.bmp/x.bmp", {}},
                      CreateFailure{"ReadOnlyFile", "ro.bmp", setUpReadOnly(0444)},
                      CreateFailure{"FileWithoutAnyPermission", "ro.bmp", setUpReadOnly(0)},
                      CreateFailure{"ExecutableReadOnlyFile", "ro.bmp", setUpReadOnly(0555)},
                      CreateFailure{"LinkToReadOnlyFile", "link.bmp",
                                    [](const std::string& dir) {
                                        setUpReadOnly(0444)(dir);
                                        setUpLink("link.bmp", "ro.bmp")(dir);
                                    }},
                      CreateFailure{"LinkToDirectory", "link.bmp",
                                    [](const std::string& dir) {
                                        setUpDirectory(dir);
                                        setUpLink("link.bmp", "sub")(dir);
                                    }},
                      CreateFailure{"LinkIntoMissingDirectory", "link.bmp", setUpLink("link.bmp", "nodir/x.bmp")},
                      CreateFailure{"LoopOfLinks", "loop.bmp", setUpLink("loop.bmp", "loop.bmp")},
                      CreateFailure{"NameTooLong", std::string(300, 'n') + ".bmp", {}},
                      CreateFailure{"NameWithNul", std::string("a\0b.bmp", 7), {}},
                      CreateFailure{
                          "PipeWithoutReader", "pipe.bmp",
                          [](const std::string& dir) { ASSERT_EQ(::mkfifo((dir + "/pipe.bmp").c_str(), 0666), 0); }}),
    [](const ::testing::TestParamInfo<CreateFailure>& param) { return param.param.name; });

TEST_F(SaveFileTest, AnEmptyPathLeavesTwoSpacesInTheMessage)
{
    try {
        save(*m_redOnBlue, "");
        ADD_FAILURE() << "saved without an error";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Message(), "ファイル  を作成できません");
    }
}

TEST_F(SaveFileTest, AnImmutableFileIsNotReplaced)
{
    writeFile(at("fixed.bmp"), m_greenOnYellowFile);
    const ScopedImmutable immutable(at("fixed.bmp"));
    if (!immutable.ok())
        GTEST_SKIP() << "cannot mark a file immutable here (file system or privileges)";
    const auto before = snapshot(dir());

    try {
        save(*m_redOnBlue, at("fixed.bmp"));
        ADD_FAILURE() << "saved without an error";
    } catch (const EFCreateError& error) {
        EXPECT_STREQ(error.what(), cannotCreate(at("fixed.bmp")).c_str());
    }
    EXPECT_EQ(snapshot(dir()), before);
}

TEST_F(SaveFileTest, NoFileIsCreatedWithoutPermission)
{
    // A directory we may not write into holds a file anyone may write:
    // replacing it needs the directory. Next to it, a writable directory
    // holds a file only its owner (root) may write.
    ASSERT_EQ(::chmod(dir().c_str(), 0755), 0);
    fs::create_directory(at("locked"));
    writeFile(at("locked/earlier.bmp"), m_greenOnYellowFile, 0666);
    ASSERT_EQ(::chmod(at("locked").c_str(), 0555), 0);
    fs::create_directory(at("open"));
    ASSERT_EQ(::chmod(at("open").c_str(), 0777), 0);
    writeFile(at("open/owned.bmp"), m_greenOnYellowFile, 0644);
    const bool ownedByOther = ::geteuid() == 0;
    const auto before = snapshot(dir());

    std::vector<std::string> typedPaths{at("locked/earlier.bmp"), at("locked/new.bmp")};
    if (ownedByOther)
        typedPaths.push_back(at("open/owned.bmp"));
    {
        const ScopedUnprivileged unprivileged;
        if (!unprivileged.ok())
            GTEST_SKIP() << "cannot drop root's privileges here";
        for (const auto& typed : typedPaths) {
            SCOPED_TRACE(typed);
            try {
                save(*m_redOnBlue, typed);
                ADD_FAILURE() << "saved without an error";
            } catch (const EFCreateError& error) {
                EXPECT_STREQ(error.what(), cannotCreate(typed).c_str());
            }
        }
    }
    EXPECT_EQ(snapshot(dir()), before);
}

// ---- writes that store fewer bytes than asked ------------------------------

TEST_F(SaveFileTest, AShortWriteLeavesTheEarlierFileOrNone)
{
    ignoreFileSizeSignal();
    writeFile(at("earlier.bmp"), m_greenOnYellowFile);
    const auto before = snapshot(dir());
    {
        // Room for the headers and part of the pixels, so the write stops
        // in the middle.
        const ScopedFileSizeLimit limit(100000);
        ASSERT_TRUE(limit.ok());
        for (const std::string name : {"earlier.bmp", "new.bmp"}) {
            SCOPED_TRACE(name);
            try {
                save(*m_redOnBlue, at(name));
                ADD_FAILURE() << "saved without an error";
            } catch (const EWriteError& error) {
                EXPECT_EQ(error.Message(), "ストリームへの書き込みエラー");
            }
        }
    }
    EXPECT_EQ(snapshot(dir()), before);
    // With the limit gone the same save works.
    save(*m_redOnBlue, at("earlier.bmp"));
    EXPECT_EQ(readFile(at("earlier.bmp")), m_redOnBlueFile);
}

TEST_F(SaveFileTest, DevicesAreWrittenDirectly)
{
    try {
        save(*m_redOnBlue, "/dev/full");
        ADD_FAILURE() << "saved without an error";
    } catch (const EWriteError& error) {
        EXPECT_EQ(error.Message(), "ストリームへの書き込みエラー");
    }

    fs::create_symlink("/dev/null", at("null.bmp"));
    for (const std::string& typed : {std::string("/dev/null"), at("null.bmp")}) {
        SCOPED_TRACE(typed);
        EXPECT_NO_THROW(save(*m_redOnBlue, typed));
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(isSymlink(at("null.bmp")));
    EXPECT_EQ(namesIn(dir()), (std::set<std::string>{"home", "null.bmp"}));
}

}  // namespace
