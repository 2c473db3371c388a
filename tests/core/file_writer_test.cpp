// The file writer, one case at a time: each case runs in a child process, as
// root or as "nobody", on a few tiny files, and the test directory is compared
// entry by entry before and after. A failure names the first entry that
// differs. The cases need root (to set up other users' files); CI runs as root.
#include "export/core/file_writer.h"

#include <linux/limits.h>
#include <poll.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "file_writer_support.h"

using namespace writer_test;

namespace {

// ---- the table -------------------------------------------------------------

enum class Ending { Written, CannotOpen, CannotWrite, Killed, Terminated };

// What happens to the file the case is about.
enum class Route {
    Unchanged,  // the whole directory stays as it was
    Created,    // a new file of the new bytes, mode 0666 less the umask 027
    Replaced,   // the new bytes in a new file under the same name, attributes kept
    InPlace,    // the new bytes in the same file
};

struct WriterCase {
    std::string name;
    User user;
    std::function<void(const TestDirectory&)> setUp{};
    std::string path;  // as given to the writer, relative to the test directory
    Ending ending;
    Route route;
    std::string file = path;                      // the entry of the route, where the path is a link
    std::function<void(Snapshot&)> alsoExpect{};  // changes beyond the route's own
    std::function<void(FileWriterOptions&)> options{};
    rlim_t fileSizeLimit = RLIM_INFINITY;
    bool withoutUnnamedFiles = false;  // the file system refuses O_TMPFILE
    bool leavesTemporary = false;      // a hidden temporary file stays besides
};

void PrintTo(const WriterCase& writerCase, std::ostream* out)
{
    *out << writerCase.name;
}

int endingCode(Ending ending)
{
    switch (ending) {
    case Ending::Killed:
        return 128 + SIGKILL;
    case Ending::Terminated:
        return 128 + SIGTERM;
    default:
        return static_cast<int>(ending);
    }
}

// Sends the saving process a signal once the save reaches stage.
std::function<void(FileWriterOptions&)> signalAt(WriteStage at, int signal)
{
    return [=](FileWriterOptions& options) {
        options.atStage = [=](WriteStage stage) {
            if (stage == at)
                ::raise(signal);
        };
    };
}

bool isTemporaryName(const std::string& name)
{
    return std::regex_match(name, std::regex(R"(\.sizematch-[0-9a-f]{16}\.tmp)"));
}

// Without O_TMPFILE: the named temporary file must be hidden, random and 0600
// from the moment it exists.
void namedTemporaryChecked(FileWriterOptions& options)
{
    options.atStage = [](WriteStage stage) {
        if (stage != WriteStage::TemporaryCreated)
            return;
        int found = 0;
        for (const auto& item : fs::directory_iterator(".")) {
            const std::string name = item.path().filename().string();
            struct stat status = {};
            ::lstat(name.c_str(), &status);
            if (isTemporaryName(name) && (status.st_mode & 07777) == 0600)
                ++found;
        }
        if (found != 1) {
            std::fprintf(stderr, "no hidden, random, 0600 temporary file at its creation\n");
            ::_exit(kChildSetUpFailed + 1);
        }
    };
}

// Takes the one hidden temporary file out of a snapshot of the directory's
// top level; false when there is not exactly one.
bool takeTemporary(Snapshot& entries)
{
    std::optional<std::string> temporary;
    for (const auto& [name, entry] : entries) {
        if (!isTemporaryName(name))
            continue;
        if (temporary)
            return false;
        temporary = name;
    }
    if (temporary)
        entries.erase(*temporary);
    return temporary.has_value();
}

class FileWriterTable : public ::testing::TestWithParam<WriterCase> {};

TEST_P(FileWriterTable, EndsAsExpected)
{
    if (!runningAsRoot())
        GTEST_SKIP() << "the cases set up other users' files: run as root";
    const WriterCase& c = GetParam();
    TestDirectory directory;
    if (c.setUp)
        c.setUp(directory);
    if (!directory.unsupported().empty())
        GTEST_SKIP() << directory.unsupported();
    // Only an unnamed temporary file vanishes with a stopped save.
    if ((c.ending == Ending::Killed || c.ending == Ending::Terminated) && !c.withoutUnnamedFiles &&
        !supportsUnnamedFiles(directory.root()))
        GTEST_SKIP() << "the file system under " << directory.root() << " has no O_TMPFILE";
    const Snapshot before = snapshot(directory.root());
    const ino_t inodeBefore = inodeOf(directory.at(c.file));

    const int code = inChild([&] {
        ::umask(027);
        std::signal(SIGXFSZ, SIG_IGN);
        std::signal(SIGPIPE, SIG_IGN);
        const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
        if ((c.fileSizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ||
            (c.withoutUnnamedFiles && !refuseUnnamedFiles()) || !become(c.user) ||
            ::chdir(directory.root().c_str()) != 0)
            return kChildSetUpFailed;
        FileWriterOptions options;
        if (c.options)
            c.options(options);
        return static_cast<int>(writeWholeFile(c.path, bytesOf(kNew), options));
    });
    EXPECT_EQ(code, endingCode(c.ending)) << "0 written, 1 cannot open, 2 cannot write, 137 killed, 143 terminated";

    Snapshot expected = before;
    const uid_t owner = c.user == User::Root ? 0 : kNobody;
    const gid_t group = c.user == User::Root ? 0 : kNogroup;
    switch (c.route) {
    case Route::Unchanged:
        break;
    case Route::Created:
        EXPECT_EQ(inodeBefore, 0u) << c.file << " existed before";
        expected[c.file] = DirectoryEntry{"file", 0640, owner, group, kNew, {}};
        break;
    case Route::Replaced:
        EXPECT_NE(inodeOf(directory.at(c.file)), inodeBefore) << c.file << " was written in place";
        expected[c.file].content = kNew;
        break;
    case Route::InPlace:
        EXPECT_EQ(inodeOf(directory.at(c.file)), inodeBefore) << c.file << " was replaced";
        expected[c.file].content = kNew;
        break;
    }
    if (c.alsoExpect)
        c.alsoExpect(expected);
    Snapshot found = snapshot(directory.root());
    if (c.leavesTemporary) {
        EXPECT_TRUE(takeTemporary(found)) << "not exactly one hidden temporary file left";
    }
    const std::string difference = firstDifference(expected, found);
    EXPECT_TRUE(difference.empty()) << difference;
}

const auto earlierFile = [](std::string name, mode_t mode = 0644, uid_t owner = 0, gid_t group = 0) {
    return [=](const TestDirectory& d) { d.file(name, kEarlier, mode, owner, group); };
};

// A directory of nobody's own, holding nobody's file "a".
const auto nobodysFile = [](std::function<void(const TestDirectory&)> more = {}) {
    return [=](const TestDirectory& d) {
        d.directory("mine", 0755, kNobody, kNogroup);
        d.file("mine/a", kEarlier, 0640, kNobody, kNogroup);
        if (more)
            more(d);
    };
};

const WriterCase kWriterCases[] = {
    // New files and replacements that nobody else can notice.
    {"NewFile", User::Root, {}, "a", Ending::Written, Route::Created},
    {"OwnFileKeepsModeAndXattrs", User::Root,
     [](const TestDirectory& d) {
         d.file("a", kEarlier, 0604);
         d.xattr("a", "user.comment", "kept");
     },
     "a", Ending::Written, Route::Replaced},
    {"NobodysFileKeepsAclAndXattrs", User::Nobody, nobodysFile([](const TestDirectory& d) {
         d.xattr("mine/a", "system.posix_acl_access", kAclForNobody);
         d.xattr("mine/a", "user.comment", "kept");
     }),
     "mine/a", Ending::Written, Route::Replaced},
    {"GroupWeAreInIsKept", User::NobodyInStaff,
     nobodysFile([](const TestDirectory& d) { d.file("mine/a", kEarlier, 0660, kNobody, kStaff); }), "mine/a",
     Ending::Written, Route::Replaced},
    {"DirectorysDefaultAclDoesNotReachAReplacedFile", User::Root,
     [](const TestDirectory& d) {
         d.directory("acl", 0755);
         d.file("acl/a", kEarlier, 0644);
         d.xattr("acl", "system.posix_acl_default", kAclForNobody);
     },
     "acl/a", Ending::Written, Route::Replaced},

    // Written in place: the atomic route would show.
    {"UnwritableDirectoryWritableFile", User::Nobody,
     [](const TestDirectory& d) {
         d.directory("locked", 0755);
         d.file("locked/a", kEarlier, 0644, kNobody, kNogroup);
     },
     "locked/a", Ending::Written, Route::InPlace},
    {"FileThatGrowsInAnUnwritableDirectory", User::Nobody,
     [](const TestDirectory& d) {
         d.directory("locked", 0755);
         d.file("locked/a", "e", 0644, kNobody, kNogroup);
     },
     "locked/a", Ending::Written, Route::InPlace},
    {"AnotherUsersWritableFileInAStickyDirectory", User::Nobody,
     [](const TestDirectory& d) {
         d.directory("sticky", 01777);
         d.file("sticky/a", kEarlier, 0666);
     },
     "sticky/a", Ending::Written, Route::InPlace},
    {"GroupWeAreNotInStays", User::Nobody,
     nobodysFile([](const TestDirectory& d) { d.file("mine/a", kEarlier, 0664, kNobody, 0); }), "mine/a",
     Ending::Written, Route::InPlace},
    {"XattrWeMayNotSetStays", User::Nobody,
     nobodysFile([](const TestDirectory& d) { d.xattr("mine/a", "security.sizematch", "kept"); }), "mine/a",
     Ending::Written, Route::InPlace},
    {"HardLinkStaysLinked", User::Root,
     [](const TestDirectory& d) {
         d.file("a", kEarlier, 0644);
         d.hardlink("a", "b");
     },
     "a", Ending::Written, Route::InPlace, "a", [](Snapshot& s) { s["b"].content = kNew; }},
    {"SymbolicLinkIsWrittenThroughAndStays", User::Root,
     [](const TestDirectory& d) {
         d.directory("real", 0755);
         d.file("real/a", kEarlier, 0644);
         d.symlink("l", "real/a");
     },
     "l", Ending::Written, Route::InPlace, "real/a"},
    {"DanglingSymbolicLinkCreatesItsTarget", User::Root,
     [](const TestDirectory& d) {
         d.directory("real", 0755);
         d.symlink("l", "real/c");
     },
     "l", Ending::Written, Route::Created, "real/c"},
    {"LinkToADeviceIsWrittenThrough", User::Root, [](const TestDirectory& d) { d.symlink("null", "/dev/null"); },
     "null", Ending::Written, Route::Unchanged},

    // A directory that takes new names but lets none be replaced or removed:
    // no temporary file is named there.
    {"AppendOnlyDirectoryIsWrittenInPlace", User::Root,
     [](const TestDirectory& d) {
         d.directory("log", 0755);
         d.file("log/a", kEarlier, 0644);
         d.addFlags("log", FS_APPEND_FL);
     },
     "log/a", Ending::Written, Route::InPlace},
    {"NobodysAppendOnlyDirectoryIsWrittenInPlace", User::Nobody,
     nobodysFile([](const TestDirectory& d) { d.addFlags("mine", FS_APPEND_FL); }), "mine/a", Ending::Written,
     Route::InPlace},

    // Stopped saves: the earlier file or the new one, and nothing else, but
    // for a kill in the moment between naming the temporary file and renaming it.
    {.name = "KillBeforeTheReplacementIsNamedLeavesTheEarlierFileAlone",
     .user = User::Root,
     .setUp = earlierFile("a"),
     .path = "a",
     .ending = Ending::Killed,
     .route = Route::Unchanged,
     .options = signalAt(WriteStage::TemporaryComplete, SIGKILL)},
    {.name = "KillBeforeANewFileIsNamedLeavesNothing",
     .user = User::Root,
     .path = "a",
     .ending = Ending::Killed,
     .route = Route::Unchanged,
     .options = signalAt(WriteStage::TemporaryComplete, SIGKILL)},
    {.name = "TerminationBetweenNamingAndRenamingWaitsForTheRename",
     .user = User::Root,
     .setUp = earlierFile("a"),
     .path = "a",
     .ending = Ending::Terminated,
     .route = Route::Replaced,
     .options = signalAt(WriteStage::TemporaryNamed, SIGTERM)},
    {.name = "KillBetweenNamingAndRenamingLeavesTheCompleteTemporary",
     .user = User::Root,
     .setUp = earlierFile("a"),
     .path = "a",
     .ending = Ending::Killed,
     .route = Route::Unchanged,
     .options = signalAt(WriteStage::TemporaryNamed, SIGKILL),
     .leavesTemporary = true},

    // A file system that refuses O_TMPFILE (FUSE, NFS): a replacement goes
    // through a named temporary file.
    {.name = "WithoutOTmpfileANamed0600TemporaryReplaces",
     .user = User::Root,
     .setUp =
         [](const TestDirectory& d) {
             d.file("a", kEarlier, 0644);
             d.xattr("a", "user.comment", "kept");
         },
     .path = "a",
     .ending = Ending::Written,
     .route = Route::Replaced,
     .options = namedTemporaryChecked,
     .withoutUnnamedFiles = true},
    {.name = "WithoutOTmpfileNobodysFileIsReplaced",
     .user = User::Nobody,
     .setUp = nobodysFile(),
     .path = "mine/a",
     .ending = Ending::Written,
     .route = Route::Replaced,
     .withoutUnnamedFiles = true},
    {.name = "WithoutOTmpfileAKillDuringTheWriteLeavesTheEarlierFile",
     .user = User::Root,
     .setUp = earlierFile("a"),
     .path = "a",
     .ending = Ending::Killed,
     .route = Route::Unchanged,
     .options = signalAt(WriteStage::TemporaryCreated, SIGKILL),
     .withoutUnnamedFiles = true,
     .leavesTemporary = true},
    {.name = "WithoutOTmpfileATerminationDuringTheWriteWaitsForTheRename",
     .user = User::Root,
     .setUp = earlierFile("a"),
     .path = "a",
     .ending = Ending::Terminated,
     .route = Route::Replaced,
     .options = signalAt(WriteStage::TemporaryCreated, SIGTERM),
     .withoutUnnamedFiles = true},
    {.name = "WithoutOTmpfileANewFileIsCreatedAsTyped",
     .user = User::Root,
     .path = "a",
     .ending = Ending::Written,
     .route = Route::Created,
     .withoutUnnamedFiles = true},

    // Any write permission bit lets the plain overwrite open a file.
    {"FileOnlyItsGroupMayWrite", User::NobodyInStaff, earlierFile("a", 0464, 0, kStaff), "a", Ending::Written,
     Route::InPlace},
    {"FileOnlyOthersMayWrite", User::Nobody, earlierFile("a", 0446), "a", Ending::Written, Route::InPlace},

    // Files that cannot be opened for writing: nothing changes.
    {"ReadOnlyFileEvenForRoot", User::Root, earlierFile("a", 0444), "a", Ending::CannotOpen, Route::Unchanged},
    {"ReadOnlyFile", User::Nobody, nobodysFile([](const TestDirectory& d) { ::chmod(d.at("mine/a").c_str(), 0444); }),
     "mine/a", Ending::CannotOpen, Route::Unchanged},
    {"LinkToAFileWeMayNotWrite", User::Nobody,
     [](const TestDirectory& d) {
         d.file("a", kEarlier, 0644);
         d.symlink("l", "a");
     },
     "l", Ending::CannotOpen, Route::Unchanged},
    {"NewFileInAnUnwritableDirectory", User::Nobody, {}, "a", Ending::CannotOpen, Route::Unchanged},
    {"EmptyPath", User::Root, {}, "", Ending::CannotOpen, Route::Unchanged},
    {"MissingDirectory", User::Root, {}, "nodir/a", Ending::CannotOpen, Route::Unchanged},
    {"DirectoryAtThePath", User::Root, [](const TestDirectory& d) { d.directory("d", 0755); }, "d", Ending::CannotOpen,
     Route::Unchanged},
    {"TrailingSlashAfterANewName", User::Root, {}, "a/", Ending::CannotOpen, Route::Unchanged},
    {"TrailingSlashAfterAFile", User::Root, earlierFile("a"), "a/", Ending::CannotOpen, Route::Unchanged},
    {"NulInTheName", User::Root, {}, std::string("a\0b", 3), Ending::CannotOpen, Route::Unchanged},
    {"NameTooLong", User::Root, {}, std::string(256, 'n'), Ending::CannotOpen, Route::Unchanged},
    {"LoopOfLinks", User::Root, [](const TestDirectory& d) { d.symlink("l", "l"); }, "l", Ending::CannotOpen,
     Route::Unchanged},

    // Bytes refused: the earlier file stays whole wherever that can be told
    // in advance.
    {"FullDevice", User::Root, {}, "/dev/full", Ending::CannotWrite, Route::Unchanged},
    {"FileSizeLimitBelowAGrowingFile",
     User::Root,
     [](const TestDirectory& d) { d.file("a", "e", 0644); },
     "a",
     Ending::CannotWrite,
     Route::Unchanged,
     "a",
     {},
     {},
     2},
    {.name = "FileSizeLimitOfExactlyTheNewSizeReplaces",
     .user = User::Root,
     .setUp = earlierFile("a"),
     .path = "a",
     .ending = Ending::Written,
     .route = Route::Replaced,
     .fileSizeLimit = 3},  // the three bytes of "new"
    {.name = "FileSizeLimitOfExactlyTheNewSizeWritesInPlace",
     .user = User::Root,
     .setUp =
         [](const TestDirectory& d) {
             d.file("a", "e", 0644);
             d.hardlink("a", "b");
         },
     .path = "a",
     .ending = Ending::Written,
     .route = Route::InPlace,
     .alsoExpect = [](Snapshot& s) { s["b"].content = kNew; },
     .fileSizeLimit = 3},
    {"FileSizeLimitBelowANewFileLeavesNoFile",
     User::Root,
     {},
     "a",
     Ending::CannotWrite,
     Route::Unchanged,
     "a",
     {},
     {},
     2},
};

INSTANTIATE_TEST_SUITE_P(Cases, FileWriterTable, ::testing::ValuesIn(kWriterCases),
                         [](const ::testing::TestParamInfo<WriterCase>& param) { return param.param.name; });

// ---- pipes -----------------------------------------------------------------

// A pipe's reader: opened before the writer starts, so the writer finds it.
struct PipeCase {
    int reader = -1;
    std::string payload;
};

PipeCase openPipe(const std::string& path, std::size_t payloadOverCapacity)
{
    EXPECT_EQ(::mkfifo(path.c_str(), 0666), 0);
    PipeCase pipe;
    pipe.reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(pipe.reader, 0);
    const int capacity = ::fcntl(pipe.reader, F_GETPIPE_SZ);
    pipe.payload.assign(static_cast<std::size_t>(capacity) + payloadOverCapacity, 'p');
    return pipe;
}

// Writes to the pipe in a child that ignores SIGPIPE as the program does;
// the child's exit code is the outcome.
pid_t startPipeWriter(const std::string& path, const std::string& payload, int readerToClose)
{
    return startChild([&] {
        ::close(readerToClose);  // the reader is the parent's alone
        std::signal(SIGPIPE, SIG_IGN);
        return static_cast<int>(writeWholeFile(path, bytesOf(payload)));
    });
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class FileWriterPipes : public ::testing::Test {
protected:
    TestDirectory m_directory;
    std::string m_path = m_directory.at("pipe");
};

// The plain open would wait for a reader forever; the writer waits a few
// seconds, then gives up as a failed open.
TEST_F(FileWriterPipes, APipeWithoutAReaderFailsToOpenAfterAFewSeconds)
{
    ASSERT_EQ(::mkfifo(m_path.c_str(), 0666), 0);
    const auto start = std::chrono::steady_clock::now();
    const int code = inChild([&] { return static_cast<int>(writeWholeFile(m_path, bytesOf(kNew))); });
    const double seconds = secondsSince(start);
    EXPECT_EQ(code, static_cast<int>(WriteOutcome::CannotOpen));
    EXPECT_GE(seconds, 1.0);
    EXPECT_LE(seconds, 6.0);
}

TEST_F(FileWriterPipes, AReaderThatNeverReadsFailsTheWriteAfterAFewSeconds)
{
    const PipeCase pipe = openPipe(m_path, 1);
    const auto start = std::chrono::steady_clock::now();
    const int code = waitChild(startPipeWriter(m_path, pipe.payload, pipe.reader));
    const double seconds = secondsSince(start);
    ::close(pipe.reader);
    EXPECT_EQ(code, static_cast<int>(WriteOutcome::CannotWrite));
    EXPECT_GE(seconds, 1.0);
    EXPECT_LE(seconds, 6.0);
}

TEST_F(FileWriterPipes, AReaderThatGoesAwayFailsTheWrite)
{
    const PipeCase pipe = openPipe(m_path, 1);
    const auto start = std::chrono::steady_clock::now();
    const pid_t writer = startPipeWriter(m_path, pipe.payload, pipe.reader);
    // Once the writer has filled the pipe and waits, the reader goes.
    int queued = 0;
    while (secondsSince(start) < 5.0 && ::ioctl(pipe.reader, FIONREAD, &queued) == 0 &&
           static_cast<std::size_t>(queued) < pipe.payload.size() - 1)
        ::usleep(10'000);
    ::close(pipe.reader);
    EXPECT_EQ(waitChild(writer), static_cast<int>(WriteOutcome::CannotWrite));
    // Told by the pipe, not by the stall limit.
    EXPECT_LT(secondsSince(start), std::chrono::duration<double>(kStallLimit).count());
}

TEST_F(FileWriterPipes, AReaderThatReadsGetsEveryByte)
{
    PipeCase pipe = openPipe(m_path, 0);
    pipe.payload = std::string(pipe.payload.size() * 3 + 7, 'q');
    const pid_t writer = startPipeWriter(m_path, pipe.payload, pipe.reader);
    std::string received;
    std::array<char, 65536> buffer{};
    const auto start = std::chrono::steady_clock::now();
    while (received.size() < pipe.payload.size() && secondsSince(start) < 10.0) {
        pollfd ready{pipe.reader, POLLIN, 0};
        ::poll(&ready, 1, 100);
        const ssize_t got = ::read(pipe.reader, buffer.data(), buffer.size());
        if (got > 0)
            received.append(buffer.data(), static_cast<std::size_t>(got));
    }
    EXPECT_EQ(waitChild(writer), static_cast<int>(WriteOutcome::Written));
    ::close(pipe.reader);
    EXPECT_TRUE(received == pipe.payload)
        << "received " << received.size() << " of " << pipe.payload.size() << " bytes";
}

// A reader that takes a little at a time, now and then, for longer than the
// stall limit in all: the save goes on as long as the bytes keep going.
TEST_F(FileWriterPipes, ASlowButSteadyReaderGetsEveryByte)
{
    constexpr std::size_t kChunk = 16384;
    constexpr int kSlowReads = 6;
    constexpr auto kPause = kStallLimit / 4;  // kSlowReads pauses outlast the limit
    const PipeCase pipe = openPipe(m_path, kSlowReads * kChunk);
    const pid_t writer = startPipeWriter(m_path, pipe.payload, pipe.reader);
    std::string received;
    std::array<char, kChunk> buffer{};
    const auto start = std::chrono::steady_clock::now();
    for (int reads = 0; received.size() < pipe.payload.size() && secondsSince(start) < 20.0; ++reads) {
        if (reads < kSlowReads)
            std::this_thread::sleep_for(kPause);
        pollfd ready{pipe.reader, POLLIN, 0};
        ::poll(&ready, 1, 100);
        const ssize_t got = ::read(pipe.reader, buffer.data(), buffer.size());
        if (got == 0 && !received.empty())
            break;  // the writer has gone
        if (got > 0)
            received.append(buffer.data(), static_cast<std::size_t>(got));
    }
    EXPECT_EQ(waitChild(writer), static_cast<int>(WriteOutcome::Written));
    ::close(pipe.reader);
    EXPECT_TRUE(received == pipe.payload)
        << "received " << received.size() << " of " << pipe.payload.size() << " bytes";
}

// ---- the kernel's own rules ------------------------------------------------

TEST(FileWriterPaths, APathOfPathMaxLessOneIsCreatedAndReplaced)
{
    TestDirectory directory;
    std::string base = directory.root();
    while (base.size() + 1 + 255 < PATH_MAX - 1) {
        base += "/" + std::string(200, 'd');
        ASSERT_EQ(::mkdir(base.c_str(), 0755), 0) << std::strerror(errno);
    }
    const std::string path = base + "/" + std::string(PATH_MAX - 1 - base.size() - 1, 'n');
    ASSERT_EQ(path.size(), static_cast<std::size_t>(PATH_MAX - 1));

    EXPECT_EQ(writeWholeFile(path, bytesOf(kEarlier)), WriteOutcome::Written);
    const ino_t first = inodeOf(path);
    EXPECT_EQ(writeWholeFile(path, bytesOf(kNew)), WriteOutcome::Written);
    EXPECT_EQ(readFile(path), kNew);
    EXPECT_NE(inodeOf(path), first);  // replaced through a short temporary name
    EXPECT_EQ(std::distance(fs::directory_iterator(base), fs::directory_iterator()), 1);
    // One more character and the kernel refuses the path, so does the writer.
    EXPECT_EQ(writeWholeFile(path + "n", bytesOf(kNew)), WriteOutcome::CannotOpen);
}

// "/dev/stdout" and its kind are links under /proc to whatever a descriptor
// has open, even a file that no longer has a name.
TEST(FileWriterPaths, ADescriptorsLinkUnderProcIsWrittenThrough)
{
    TestDirectory directory;
    const std::string live = directory.at("live");
    std::ofstream(live) << kEarlier;
    const int liveFd = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    std::ofstream(directory.at("gone")) << kEarlier;
    const int goneFd = ::open(directory.at("gone").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::unlink(directory.at("gone").c_str()), 0);
    const ino_t liveInode = inodeOf(live);

    EXPECT_EQ(writeWholeFile("/proc/self/fd/" + std::to_string(liveFd), bytesOf(kNew)), WriteOutcome::Written);
    EXPECT_EQ(writeWholeFile("/proc/self/fd/" + std::to_string(goneFd), bytesOf(kNew)), WriteOutcome::Written);

    std::array<char, 16> buffer{};
    EXPECT_EQ(std::string(buffer.data(), static_cast<std::size_t>(::pread(goneFd, buffer.data(), buffer.size(), 0))),
              kNew);
    EXPECT_EQ(readFile(live), kNew);
    EXPECT_EQ(inodeOf(live), liveInode);
    // No file named after the link's text, such as "gone (deleted)".
    EXPECT_EQ(std::distance(fs::directory_iterator(directory.root()), fs::directory_iterator()), 1);
    ::close(liveFd);
    ::close(goneFd);
}

// With fs.protected_symlinks the kernel refuses to follow a link that another
// user planted in a sticky world-writable directory. The writer leaves the
// following to the kernel, so the protection holds for it too.
TEST(FileWriterPaths, APlantedLinkInAStickyDirectoryIsNotFollowed)
{
    if (!runningAsRoot())
        GTEST_SKIP() << "planting another user's link needs root";
    if (readFile("/proc/sys/fs/protected_symlinks").substr(0, 1) != "1")
        GTEST_SKIP() << "fs.protected_symlinks is off on this machine, so the kernel follows planted links";
    TestDirectory directory;
    directory.directory("tmp", 01777);
    directory.file("victim", kEarlier, 0644);
    directory.symlink("tmp/planted", directory.at("victim"));
    ASSERT_EQ(::lchown(directory.at("tmp/planted").c_str(), kNobody, kNogroup), 0);
    const Snapshot before = snapshot(directory.root());

    EXPECT_EQ(inChild([&] { return static_cast<int>(writeWholeFile(directory.at("tmp/planted"), bytesOf(kNew))); }),
              static_cast<int>(WriteOutcome::CannotOpen));
    const std::string difference = firstDifference(before, snapshot(directory.root()));
    EXPECT_TRUE(difference.empty()) << difference;
}

// ---- mounts, in a mount namespace of a child's own -------------------------

TEST(FileWriterMounts, ABindMountedFileIsWrittenInPlace)
{
    if (!runningAsRoot())
        GTEST_SKIP() << "mounting needs root";
    TestDirectory directory;
    directory.file("source", kEarlier, 0644);
    directory.file("target", "other", 0644);
    const int code = inPrivateMounts([&] {
        if (::mount(directory.at("source").c_str(), directory.at("target").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return kNoMountNamespace;
        if (writeWholeFile(directory.at("target"), bytesOf(kNew)) != WriteOutcome::Written)
            return complain("the save over a bind-mounted file failed");
        return 0;
    });
    if (code == kNoMountNamespace)
        GTEST_SKIP() << "no private mount namespace here (a container without CAP_SYS_ADMIN?)";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readFile(directory.at("source")), kNew);     // written through the mount
    EXPECT_EQ(readFile(directory.at("target")), "other");  // under the mount: untouched
}

// A small tmpfs filled to the last page: the atomic route has no room, so a
// file of the same size is written in place as the plain overwrite would,
// and one that must grow fails with its contents whole.
TEST(FileWriterMounts, AFullFileSystem)
{
    if (!runningAsRoot())
        GTEST_SKIP() << "mounting needs root";
    TestDirectory directory;
    directory.directory("full", 0755);
    const int code = inPrivateMounts([&] {
        const std::string full = directory.at("full");
        if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") != 0)
            return kNoMountNamespace;
        const std::string page(4096, 'e');
        std::ofstream(full + "/same") << page;
        std::ofstream(full + "/grow") << "e";
        {
            std::ofstream filler(full + "/filler");
            for (int i = 0; i < 64 && filler; ++i)
                filler << page << std::flush;
        }
        const ino_t sameInode = inodeOf(full + "/same");
        const std::string newPage(4096, 'n');
        if (writeWholeFile(full + "/same", bytesOf(newPage)) != WriteOutcome::Written)
            return complain("a file of the same size was not written on a full file system");
        if (readFile(full + "/same") != newPage || inodeOf(full + "/same") != sameInode)
            return complain("the file of the same size was not written in place");
        if (writeWholeFile(full + "/grow", bytesOf(newPage + newPage)) != WriteOutcome::CannotWrite)
            return complain("a growing file did not fail on a full file system");
        if (readFile(full + "/grow") != "e")
            return complain("the growing file's earlier contents were touched");
        if (writeWholeFile(full + "/new", bytesOf(newPage + newPage)) != WriteOutcome::CannotWrite)
            return complain("a new file did not fail on a full file system");
        if (fs::exists(full + "/new"))
            return complain("a failed new file was left behind");
        return 0;
    });
    if (code == kNoMountNamespace)
        GTEST_SKIP() << "no private mount namespace here (a container without CAP_SYS_ADMIN?)";
    EXPECT_EQ(code, 0);
}

}  // namespace
