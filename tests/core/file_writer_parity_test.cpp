// The file writer beside the plain overwrite (open with O_CREAT | O_TRUNC,
// write, close) by the same process on the same set-up: what the plain
// overwrite keeps, a save keeps, and no more; where the plain overwrite
// waits, a save waits. And what a nearly full file system leaves of the
// earlier file. The cases need root (other users' files, leases, mounts).
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/statvfs.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "export/core/file_writer.h"
#include "file_writer_support.h"

using namespace writer_test;

namespace {

// The plain overwrite; true when it wrote every byte.
bool plainOverwrite(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && written;
}

// A file capability as the kernel stores it (revision 2): CAP_NET_BIND_SERVICE permitted.
std::string netBindCapability()
{
    std::string bytes(20, '\0');
    bytes[3] = 0x02;  // magic: revision 2
    bytes[5] = 0x04;  // permitted, low word: bit 10
    return bytes;
}

// ---- set-id bits and file capabilities --------------------------------------

struct PrivilegeCase {
    std::string name;
    User user;
    mode_t mode;
    bool capability = false;
    bool replaced = true;  // atomically; false: written in place
};

void PrintTo(const PrivilegeCase& privilegeCase, std::ostream* out)
{
    *out << privilegeCase.name;
}

class FileWriterPrivileges : public ::testing::TestWithParam<PrivilegeCase> {};

// Two files alike, in a directory the user owns: "plain" takes the plain
// overwrite, "saved" the save. They must end alike, bit for bit.
TEST_P(FileWriterPrivileges, KeepWhatAPlainOverwriteKeeps)
{
    if (!runningAsRoot())
        GTEST_SKIP() << "the cases set up other users' files: run as root";
    const PrivilegeCase& c = GetParam();
    const uid_t owner = c.user == User::Root ? 0 : kNobody;
    const gid_t group = c.user == User::Root ? 0 : kNogroup;
    TestDirectory directory;
    directory.directory("mine", 0755, owner, group);
    for (const char* name : {"mine/plain", "mine/saved"}) {
        directory.file(name, kEarlier, c.mode, owner, group);
        if (c.capability)
            directory.xattr(name, "security.capability", netBindCapability());
    }
    if (!directory.unsupported().empty())
        GTEST_SKIP() << directory.unsupported();
    const ino_t inodeBefore = inodeOf(directory.at("mine/saved"));

    const int code = inChild([&] {
        if (!become(c.user) || ::chdir(directory.at("mine").c_str()) != 0)
            return kChildSetUpFailed;
        if (!plainOverwrite("plain", kNew))
            return 1;
        return writeWholeFile("saved", bytesOf(kNew)) == WriteOutcome::Written ? 0 : 2;
    });
    ASSERT_EQ(code, 0) << "1: the plain overwrite failed, 2: the save failed";

    const Snapshot after = snapshot(directory.at("mine"));
    EXPECT_EQ(after.at("saved"), after.at("plain")) << "mode " << std::oct << c.mode;
    EXPECT_EQ(inodeOf(directory.at("mine/saved")) != inodeBefore, c.replaced)
        << (c.replaced ? "written in place" : "replaced");
}

const PrivilegeCase kPrivilegeCases[] = {
    // Root keeps set-id bits (CAP_FSETID), but a write takes a capability away.
    {"RootSetUid", User::Root, 04755},
    {"RootSetGid", User::Root, 02755},
    {"RootSetUidNotExecutable", User::Root, 04644},
    {"RootSetGidWithoutGroupExecute", User::Root, 02644},
    {"RootBothSetIds", User::Root, 06755},
    {"RootCapability", User::Root, 0755, true},
    // The owner's write clears set-uid, and set-gid where the group may execute.
    {"OwnerSetUid", User::Nobody, 04755},
    {"OwnerSetGid", User::Nobody, 02755},
    {"OwnerSetUidNotExecutable", User::Nobody, 04644},
    {"OwnerSetGidWithoutGroupExecute", User::Nobody, 02644},
    {"OwnerBothSetIds", User::Nobody, 06755},
    // Only root may give a file a capability, so only in place can a write by
    // the owner take it away, as the plain overwrite does.
    {"OwnerCapability", User::Nobody, 0755, true, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, FileWriterPrivileges, ::testing::ValuesIn(kPrivilegeCases),
                         [](const ::testing::TestParamInfo<PrivilegeCase>& param) { return param.param.name; });

// ---- leases ----------------------------------------------------------------

volatile std::sig_atomic_t g_leaseBroken = 0;

extern "C" void noteLeaseBreak(int)
{
    g_leaseBroken = 1;
}

// A process that holds a read lease on path, says so on ready, and lets the
// lease go a moment after it is asked to; exit code 0 when it was asked.
pid_t startLeaseHolder(const std::string& path, int ready)
{
    return startChild([&] {
        struct sigaction note = {};
        note.sa_handler = noteLeaseBreak;
        ::sigaction(SIGIO, &note, nullptr);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fcntl(fd, F_SETLEASE, F_RDLCK) != 0)
            return kChildSetUpFailed;
        const char byte = 'r';
        if (::write(ready, &byte, 1) != 1)
            return kChildSetUpFailed;
        for (int waited = 0; !g_leaseBroken && waited < 1000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the holder takes its time
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        ::close(fd);
        return g_leaseBroken ? 0 : 1;
    });
}

// The plain open waits for the holder of a lease to let it go, and then
// succeeds; so does a save.
TEST(FileWriterLeases, AFileUnderALeaseIsWrittenOnceItsHolderLetsItGo)
{
    if (!runningAsRoot())
        GTEST_SKIP() << "run as root, as the other file writer cases";
    for (const bool plain : {true, false}) {
        SCOPED_TRACE(plain ? "the plain overwrite" : "the save");
        TestDirectory directory;
        directory.file("a", kEarlier, 0644);
        std::array<int, 2> ready{};
        ASSERT_EQ(::pipe2(ready.data(), O_CLOEXEC), 0);
        const pid_t holder = startLeaseHolder(directory.at("a"), ready[1]);
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the lease holder did not start";
        ::close(ready[0]);

        const int code = inChild([&] {
            if (plain)
                return plainOverwrite(directory.at("a"), kNew) ? 0 : 1;
            return static_cast<int>(writeWholeFile(directory.at("a"), bytesOf(kNew)));
        });
        EXPECT_EQ(code, 0) << "0 written, 1 cannot open, 2 cannot write";
        EXPECT_EQ(waitChild(holder), 0) << "the holder was never asked to let go";
        EXPECT_EQ(readFile(directory.at("a")), kNew);
    }
}

// ---- a nearly full ext4 ----------------------------------------------------

std::string findProgram(std::initializer_list<const char*> candidates)
{
    for (const char* candidate : candidates)
        if (::access(candidate, X_OK) == 0)
            return candidate;
    return {};
}

// Fills the file system under directory until at most free bytes are left.
bool fillUpTo(const std::string& directory, std::uint64_t free)
{
    struct statvfs space = {};
    if (::statvfs(directory.c_str(), &space) != 0)
        return false;
    const std::uint64_t available = space.f_bavail * space.f_frsize;
    const int fd = ::open((directory + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::string block(space.f_frsize, 'f');
    for (std::uint64_t left = available; left > free; left -= std::min<std::uint64_t>(left, block.size()))
        if (::write(fd, block.data(), block.size()) <= 0)
            break;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// The bytes a file has allocated past its end (its length rounded up to its
// block size), as its extents say; nothing when the file system cannot tell.
std::optional<std::uint64_t> allocatedPastTheEnd(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status = {};
    constexpr unsigned kExtents = 64;
    std::vector<std::uint8_t> buffer(sizeof(fiemap) + kExtents * sizeof(fiemap_extent));
    auto* map = reinterpret_cast<fiemap*>(buffer.data());
    map->fm_length = FIEMAP_MAX_OFFSET;
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = kExtents;
    const bool read = ::fstat(fd, &status) == 0 && ::ioctl(fd, FS_IOC_FIEMAP, map) == 0;
    ::close(fd);
    if (!read || map->fm_mapped_extents == kExtents)
        return std::nullopt;
    const auto block = static_cast<std::uint64_t>(status.st_blksize);
    const std::uint64_t end = (static_cast<std::uint64_t>(status.st_size) + block - 1) / block * block;
    std::uint64_t past = 0;
    for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
        const fiemap_extent& extent = map->fm_extents[i];
        if (extent.fe_logical + extent.fe_length > end)
            past += extent.fe_logical + extent.fe_length - std::max<std::uint64_t>(extent.fe_logical, end);
    }
    return past;
}

// Where a grown file cannot have its room, the earlier file keeps its bytes
// and its length, and the room reserved part-way is given back: nothing stays
// allocated past its end. (How the file system keeps its own bookkeeping for
// the file, an extent block more or less, is its own affair.) ext4, as a
// small image on a loop device.
TEST(FileWriterMounts, ANearlyFullExt4KeepsTheEarlierFile)
{
    if (!runningAsRoot())
        GTEST_SKIP() << "mounting needs root";
    const std::string mkfs = findProgram({"/usr/sbin/mkfs.ext4", "/sbin/mkfs.ext4"});
    const std::string mount = findProgram({"/usr/bin/mount", "/bin/mount"});
    if (mkfs.empty() || mount.empty())
        GTEST_SKIP() << "no mkfs.ext4 (e2fsprogs) or mount here";
    TestDirectory directory;
    directory.directory("disk", 0755);
    const std::string image = directory.at("disk.img");
    std::ofstream(image).close();
    fs::resize_file(image, 4 << 20);
    ASSERT_EQ(std::system((mkfs + " -q -F -m 0 " + image + " >/dev/null 2>&1").c_str()), 0);

    const std::string earlier(13000, 'e');
    const std::vector<std::uint8_t> picture(480054, 'n');
    const int code = inPrivateMounts([&] {
        const std::string disk = directory.at("disk");
        if (std::system((mount + " -o loop " + image + " " + disk + " >/dev/null 2>&1").c_str()) != 0)
            return kNoMountNamespace;
        const std::string path = disk + "/earlier.bmp";
        for (const std::uint64_t free : {200u << 10, 0u}) {
            const std::string with = " with " + std::to_string(free) + " bytes free";
            std::ofstream(path, std::ios::binary) << earlier;
            if (!fillUpTo(disk, free))
                return complain("cannot fill the file system");
            if (allocatedPastTheEnd(path) != 0u)
                return complain("cannot read the earlier file's extents, or it has some past its end");
            if (writeWholeFile(path, picture) != WriteOutcome::CannotWrite)
                return complain("the save did not fail" + with);
            const std::string left = readFile(path);
            if (left != earlier)
                return complain(with + " the earlier file is now " + std::to_string(left.size()) +
                                " bytes long, not its 13000 bytes, or its bytes changed");
            const auto past = allocatedPastTheEnd(path);
            if (past != 0u)
                return complain(with + " the earlier file keeps " + (past ? std::to_string(*past) : "unknown") +
                                " bytes allocated past its end: the reserved room was not given back");
            fs::remove(disk + "/filler");
        }
        return 0;
    });
    if (code == kNoMountNamespace)
        GTEST_SKIP() << "no loop device or private mount namespace here";
    EXPECT_EQ(code, 0);
}

}  // namespace
