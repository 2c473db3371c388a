// Saving on the file systems labs meet, each beside the plain overwrite (open
// with O_CREAT | O_TRUNC, write, close) on the same set-up made afresh: USB
// sticks' NTFS, exFAT and FAT drivers through FUSE on loop devices or images,
// bindfs, a FUSE file system that injects faults, btrfs nearly full and at a
// quota, an overlay whose upper layer is nearly full, and ext4 on a disk
// whose writes fail. Each row says what the plain overwrite gives there (a
// set-up that does not give it fails as a set-up, not as the program) and
// what the save must give: where the plain overwrite saves, the save saves;
// where it fails, the save fails too and, where marked, keeps the earlier
// file whole. The cases need root, loop devices and a mount namespace.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <set>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "export/core/file_writer.h"
#include "scene.h"

using namespace filesystem_test;

namespace {

const std::string kName = "picture.bmp";

// The fault file system, built beside this program.
const std::string g_faultFs = FAULT_FS;

std::string pattern(std::size_t size, char seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + static_cast<char>(i % 61));
    return bytes;
}

const std::string kNewPicture = pattern(480054, 'a');

std::span<const std::uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The plain overwrite; its outcome as the save's would be.
WriteOutcome plainOverwrite(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return WriteOutcome::CannotOpen;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && written ? WriteOutcome::Written : WriteOutcome::CannotWrite;
}

const char* nameOf(WriteOutcome outcome)
{
    switch (outcome) {
    case WriteOutcome::Written:
        return "written";
    case WriteOutcome::CannotOpen:
        return "cannot open";
    case WriteOutcome::CannotWrite:
        return "cannot write";
    }
    return "?";
}

// Where a case writes, and where its result is read afterwards (the backing
// directory of a daemon that may be gone by then).
struct Place {
    std::string directory;
    std::string inspect = directory;
    pid_t armDaemon = 0;  // a fault daemon to arm once the earlier file is in place
    // Where set, the ext4 image under the mount: after a write the disk
    // refused, the kernel may shut the mounted file system down and refuse
    // every read of it, and then the file is read as the disk holds it.
    std::string image{};
};

std::string scratchPath(const std::string& name)
{
    return fs::temp_directory_path().string() + "/sizematch-image-" + std::to_string(::getpid()) + "-" + name;
}

// Whether the kernel refuses every read of the place's file system, as it
// does once it has shut a file system down after a write the disk refused.
bool shutDown(const Place& place)
{
    if (place.image.empty())
        return false;
    const int fd = ::open(place.inspect.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == EIO;
    char entries[4096];
    const long read = ::syscall(SYS_getdents64, fd, entries, sizeof entries);
    ::close(fd);
    return read < 0 && errno == EIO;
}

std::optional<std::string> readFromImage(const std::string& image, const std::string& name);

// The file as a program would read it now, or, where the kernel has shut the
// file system down, as the disk holds it; nothing where there is none.
std::optional<std::string> readBack(const Place& place)
{
    if (shutDown(place))
        return readFromImage(place.image, kName);
    const std::string path = place.inspect + "/" + kName;
    std::error_code error;
    if (!fs::exists(path, error) && !error)
        return std::nullopt;
    try {
        return readFile(path);
    } catch (const std::ios_base::failure&) {
        if (place.image.empty())
            throw;
        return readFromImage(place.image, kName);  // the kernel refused the read meanwhile
    }
}

// The file at the image's root as the image holds it; nothing where it has none.
std::optional<std::string> readFromImage(const std::string& image, const std::string& name)
{
    // Beside the test, not beside the image: the image's own file system may refuse writes.
    const std::string dumped = scratchPath("dumped");
    std::error_code ignored;
    fs::remove(dumped, ignored);
    if (run("debugfs -R 'dump -p /" + name + " " + dumped + "' " + image) != 0 || !fs::exists(dumped))
        return std::nullopt;
    return readFile(dumped);
}

// The names at the image's root as the image holds them ("ls -p" gives
// /inode/mode/owner/group/name/size/ a line).
std::set<std::string> namesInImage(const std::string& image)
{
    const std::string listed = scratchPath("listed");
    run("debugfs -R 'ls -p /' " + image + " > " + listed);
    std::set<std::string> names;
    std::istringstream lines(readFile(listed));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '/');)
            fields.push_back(field);
        if (fields.size() >= 6 && fields[5] != "." && fields[5] != ".." && fields[5] != "lost+found")
            names.insert(fields[5]);
    }
    return names;
}

using SetUp = std::function<std::optional<Place>(Scene&, const std::string& earlier)>;

void putEarlier(const std::string& directory, const std::string& earlier)
{
    if (!earlier.empty())
        writeFile(directory + "/" + kName, earlier);
    ::sync();
}

bool needs(Scene& scene, std::initializer_list<const char*> programs, const char* package)
{
    for (const char* program : programs)
        if (!haveProgram(program)) {
            scene.skip(std::string("no ") + program + " here (Debian " + package + ")");
            return false;
        }
    return true;
}

// ---- the set-ups -------------------------------------------------------------

// A USB stick's file system: made by mkfs on an image of size bytes, on a loop
// device where the driver needs a block device, mounted by the FUSE driver.
SetUp stick(std::string mkfs, std::string mountCommand, bool blockDevice, std::string package,
            std::uintmax_t size = 8 << 20)
{
    return [=](Scene& scene, const std::string& earlier) -> std::optional<Place> {
        const std::string mkfsProgram = mkfs.substr(0, mkfs.find(' '));
        const std::string mountProgram = mountCommand.substr(0, mountCommand.find(' '));
        if (!needs(scene, {mkfsProgram.c_str(), mountProgram.c_str()}, package.c_str()))
            return std::nullopt;
        const std::string image = scene.image("stick.img", size);
        if (run(mkfs + " " + image) != 0) {
            scene.fail("cannot make the file system: " + mkfs);
            return std::nullopt;
        }
        const std::string device = blockDevice ? scene.loopDevice(image) : image;
        if (device.empty())
            return std::nullopt;
        scene.directory("stick");
        if (!scene.mountBy(mountCommand + " " + device + " " + scene.at("stick"), scene.at("stick"), kFuseMagic))
            return std::nullopt;
        putEarlier(scene.at("stick"), earlier);
        return Place{scene.at("stick")};
    };
}

const SetUp kNtfs3g = stick("mkntfs -Q -F", "ntfs-3g", true, "ntfs-3g");
const SetUp kExfatFuse = stick("mkfs.exfat", "mount.exfat-fuse", true, "exfat-fuse, exfatprogs");
const SetUp kFuseFat = stick("mkfs.vfat", "fusefat -o rw+", false, "fusefat, dosfstools");

const SetUp kBindfs = [](Scene& scene, const std::string& earlier) -> std::optional<Place> {
    if (!needs(scene, {"bindfs"}, "bindfs"))
        return std::nullopt;
    scene.directory("source");
    scene.directory("bound");
    putEarlier(scene.at("source"), earlier);
    if (!scene.mountBy("bindfs " + scene.at("source") + " " + scene.at("bound"), scene.at("bound"), kFuseMagic))
        return std::nullopt;
    return Place{scene.at("bound")};
};

// The fault file system over a backing directory, faults from the start or,
// armed, only once the earlier file is in place.
SetUp faultFs(std::vector<std::string> faults)
{
    return [=](Scene& scene, const std::string& earlier) -> std::optional<Place> {
        if (g_faultFs.empty() || ::access(g_faultFs.c_str(), X_OK) != 0) {
            scene.fail("the fault file system was not built (libfuse3-dev)");
            return std::nullopt;
        }
        scene.directory("backing");
        scene.directory("fault");
        putEarlier(scene.at("backing"), earlier);
        std::vector<std::string> arguments{g_faultFs, scene.at("backing"), scene.at("fault"),
                                           "log=" + scene.at("faults.log")};
        arguments.insert(arguments.end(), faults.begin(), faults.end());
        const pid_t daemon = scene.startDaemon(arguments, scene.at("fault"));
        if (daemon == 0)
            return std::nullopt;
        const bool armed = std::find(faults.begin(), faults.end(), "armed-by-signal") != faults.end();
        return Place{scene.at("fault"), scene.at("backing"), armed ? daemon : 0};
    };
}

// btrfs on a loop device (data and metadata apart, as on a disk), with at
// most free bytes left, or with the earlier file's subvolume at a
// quota of quota bytes.
SetUp btrfs(std::uintmax_t free, std::uintmax_t quota)
{
    return [=](Scene& scene, const std::string& earlier) -> std::optional<Place> {
        if (!needs(scene, {"mkfs.btrfs", "btrfs"}, "btrfs-progs"))
            return std::nullopt;
        const std::string image = scene.image("btrfs.img", 256 << 20);
        if (run("mkfs.btrfs -q " + image) != 0) {
            scene.fail("mkfs.btrfs failed");
            return std::nullopt;
        }
        const std::string device = scene.loopDevice(image);
        if (device.empty())
            return std::nullopt;
        scene.directory("disk");
        const std::string disk = scene.at("disk");
        if (!scene.mountBy("mount -t btrfs " + device + " " + disk, disk, 0x9123683E))
            return std::nullopt;
        std::string directory = disk;
        if (quota != 0) {
            directory = disk + "/limited";
            if (run("btrfs subvolume create " + directory) != 0 || run("btrfs quota enable " + disk) != 0 ||
                run("btrfs quota rescan -w " + disk) != 0 ||
                run("btrfs qgroup limit " + std::to_string(quota) + " " + directory) != 0) {
                scene.fail("cannot set a btrfs quota");
                return std::nullopt;
            }
        }
        putEarlier(directory, earlier);
        if (free != 0 && !fillUntilFree(disk, free)) {
            scene.fail("cannot fill the btrfs");
            return std::nullopt;
        }
        run("btrfs filesystem sync " + disk);
        return Place{directory};
    };
}

// An overlay whose lower layer holds the earlier file and whose upper layer,
// a tmpfs of upperSize bytes, has less room than that file.
SetUp overlay(std::uintmax_t upperSize)
{
    return [=](Scene& scene, const std::string& earlier) -> std::optional<Place> {
        scene.directory("lower");
        scene.directory("upper-disk");
        scene.directory("merged");
        putEarlier(scene.at("lower"), earlier);
        const std::string upperDisk = scene.at("upper-disk");
        if (!scene.mountBy("mount -t tmpfs -o size=" + std::to_string(upperSize) + " tmpfs " + upperDisk, upperDisk,
                           0x01021994))
            return std::nullopt;
        fs::create_directories(upperDisk + "/upper");
        fs::create_directories(upperDisk + "/work");
        const std::string options =
            "lowerdir=" + scene.at("lower") + ",upperdir=" + upperDisk + "/upper,workdir=" + upperDisk + "/work";
        if (!scene.mountBy("mount -t overlay -o " + options + " overlay " + scene.at("merged"), scene.at("merged"),
                           0x794c7630))
            return std::nullopt;
        return Place{scene.at("merged")};
    };
}

// ext4 on a loop device whose backing file lies on the fault file system;
// its writes fail with EIO once the earlier file is on the disk.
const SetUp kExt4OnAFailingDisk = [](Scene& scene, const std::string& earlier) -> std::optional<Place> {
    if (!needs(scene, {"mkfs.ext4"}, "e2fsprogs"))
        return std::nullopt;
    auto backing = faultFs({"write=EIO", "armed-by-signal"})(scene, "");
    if (!backing)
        return std::nullopt;
    const std::string image = backing->directory + "/disk.img";
    writeFile(image, "");
    fs::resize_file(image, 16 << 20);
    if (run("mkfs.ext4 -q -F " + image) != 0) {
        scene.fail("mkfs.ext4 failed");
        return std::nullopt;
    }
    const std::string device = scene.loopDevice(image);
    if (device.empty())
        return std::nullopt;
    scene.directory("disk");
    if (!scene.mountBy("mount -t ext4 " + device + " " + scene.at("disk"), scene.at("disk"), 0xEF53))
        return std::nullopt;
    putEarlier(scene.at("disk"), earlier);
    return Place{scene.at("disk"), scene.at("disk"), backing->armDaemon, image};
};

// ---- the table -----------------------------------------------------------------

struct FileSystemCase {
    std::string name;
    SetUp setUp;
    std::size_t earlierSize;     // 0: no earlier file, the save makes a new one
    std::uintmax_t fillLeaving;  // 0: not filled; otherwise filled up to that many bytes free
    WriteOutcome plainGives;     // what the plain overwrite gives there
    WriteOutcome saveGives;      // what the save must give
    bool keepsEarlier = false;   // a failed save leaves the earlier file whole
    // Besides: given the scene and the place after the save; a complaint or nothing.
    std::function<std::string(Scene&, const Place&)> alsoCheck{};
};

void PrintTo(const FileSystemCase& c, std::ostream* out)
{
    *out << c.name;
}

struct Result {
    WriteOutcome outcome = WriteOutcome::CannotOpen;
    std::optional<std::string> content;  // the file at the name afterwards
    std::set<std::string> newNames;      // names that were not there before, besides the file's
    std::string complaint;
};

class Namespace : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (::geteuid() != 0)
            m_missing = "the cases mount file systems: run as root";
        else if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            m_missing = "no private mount namespace here";
    }
    static const std::string& missing() { return m_missing; }

private:
    static inline std::string m_missing;
};

class FileSystems : public ::testing::TestWithParam<FileSystemCase> {
protected:
    // One run on a fresh set-up: the plain overwrite or the save.
    std::optional<Result> runOnce(bool plain)
    {
        const FileSystemCase& c = GetParam();
        const std::string root = fs::temp_directory_path().string() + "/sizematch-fs-" + std::to_string(::getpid());
        fs::remove_all(root);
        fs::create_directories(root);
        std::optional<Result> result;
        {
            Scene scene(root);
            const std::string earlier = c.earlierSize == 0 ? std::string() : pattern(c.earlierSize, 'A');
            const auto place = c.setUp(scene, earlier);
            if (!scene.skipReason().empty()) {
                m_skip = scene.skipReason();
            } else if (!place || !scene.failure().empty()) {
                ADD_FAILURE() << "set-up: " << scene.failure();
            } else if (c.fillLeaving != 0 && !fillLeaving(place->directory, c.fillLeaving)) {
                ADD_FAILURE() << "set-up: cannot fill the file system under " << place->directory;
            } else {
                if (place->armDaemon != 0)
                    ::kill(place->armDaemon, SIGUSR1);
                const auto names = [&place] {
                    return shutDown(*place) ? namesInImage(place->image) : namesIn(place->inspect);
                };
                const auto before = names();
                const std::string path = place->directory + "/" + kName;
                Result got;
                got.outcome = plain ? plainOverwrite(path, kNewPicture) : writeWholeFile(path, bytesOf(kNewPicture));
                got.content = readBack(*place);
                for (const std::string& name : names())
                    if (name != kName && before.count(name) == 0)
                        got.newNames.insert(name);
                if (!plain && c.alsoCheck)
                    got.complaint = c.alsoCheck(scene, *place);
                result = got;
            }
        }
        std::error_code ignored;
        fs::remove_all(root, ignored);
        return result;
    }

    std::string m_skip;
};

std::string describe(const std::optional<std::string>& content, std::size_t earlierSize)
{
    if (!content)
        return "no file at the name";
    if (*content == kNewPicture)
        return "the new picture";
    if (earlierSize != 0 && *content == pattern(earlierSize, 'A'))
        return "the earlier file";
    std::ostringstream text;
    text << content->size() << " bytes, neither the earlier file nor the new picture";
    return text.str();
}

TEST_P(FileSystems, NeverWorseThanThePlainOverwrite)
{
    if (!Namespace::missing().empty())
        GTEST_SKIP() << Namespace::missing();
    const FileSystemCase& c = GetParam();
    const auto plain = runOnce(true);
    if (!m_skip.empty())
        GTEST_SKIP() << m_skip;
    ASSERT_TRUE(plain) << "the plain overwrite's set-up failed";
    ASSERT_EQ(nameOf(plain->outcome), std::string(nameOf(c.plainGives)))
        << "set-up: the plain overwrite does not give here what this case is about";

    const auto saved = runOnce(false);
    ASSERT_TRUE(saved) << "the save's set-up failed";
    EXPECT_EQ(nameOf(saved->outcome), std::string(nameOf(c.saveGives)));
    const std::string left = describe(saved->content, c.earlierSize);
    if (saved->outcome == WriteOutcome::Written) {
        EXPECT_EQ(left, "the new picture");
    } else if (c.keepsEarlier) {
        EXPECT_EQ(left, c.earlierSize == 0 ? "no file at the name" : "the earlier file");
    }
    for (const std::string& name : saved->newNames)
        ADD_FAILURE() << "the save left " << name << " behind";
    EXPECT_EQ(saved->complaint, "");
}

// The fault file system answered EAGAIN only a few times: the save asks as
// the plain overwrite does, without waiting and asking again.
std::string fewAnswersOfEagain(Scene& scene, const Place&)
{
    std::istringstream lines(readFile(scene.at("faults.log")));
    int answers = 0;
    for (std::string line; std::getline(lines, line);)
        answers += line == "open=EAGAIN";
    if (answers == 0)
        return "the fault file system never answered EAGAIN: the case did not reach its fault";
    if (answers > 4)
        return "the save asked " + std::to_string(answers) + " times where the file system answered EAGAIN";
    return {};
}

// The fault was reached, so that the case is about it.
std::function<std::string(Scene&, const Place&)> faultReached(std::string fault)
{
    return [fault](Scene& scene, const Place&) -> std::string {
        if (fault.empty() || readFile(scene.at("faults.log")).find(fault) != std::string::npos)
            return {};
        return "the save never met the fault " + fault;
    };
}

constexpr std::size_t kPicture = 480054;
using W = WriteOutcome;

const FileSystemCase kCases[] = {
    // USB sticks: a new file and a re-save are saved as by the plain overwrite,
    // with nothing left beside them (no file moved aside by the daemon).
    {"Ntfs3gResave", kNtfs3g, kPicture, 0, W::Written, W::Written},
    {"Ntfs3gNewFile", kNtfs3g, 0, 0, W::Written, W::Written},
    {"ExfatFuseResave", kExfatFuse, kPicture, 0, W::Written, W::Written},
    {"ExfatFuseNewFile", kExfatFuse, 0, 0, W::Written, W::Written},
    {"FusefatResave", kFuseFat, kPicture, 0, W::CannotWrite, W::Written},
    {"FusefatNewFile", kFuseFat, 0, 0, W::Written, W::Written},
    {"BindfsResave", kBindfs, kPicture, 0, W::Written, W::Written},
    // A full stick: the plain overwrite empties the earlier file before it
    // finds no room; the save finds out first and keeps it.
    {"FullNtfs3gKeepsTheEarlierFile", kNtfs3g, 13000, 200 << 10, W::CannotWrite, W::CannotWrite, true},
    {"FullExfatFuseKeepsTheEarlierFile", kExfatFuse, 13000, 200 << 10, W::CannotWrite, W::CannotWrite, true},
    {"FullFusefatKeepsTheEarlierFile", kFuseFat, 13000, 200 << 10, W::CannotWrite, W::CannotWrite, true},
    // libfuse's high level moves an open file aside before a rename over its
    // name: a rename that fails, or a daemon that dies at it, must cost nothing.
    {"FuseRenameFails", faultFs({"rename=EIO"}), kPicture, 0, W::Written, W::Written},
    {"FuseDaemonDiesAtARename", faultFs({"rename=exit"}), kPicture, 0, W::Written, W::Written},
    // A flush that fails where the plain overwrite flushes nothing.
    {"FuseFsyncFails", faultFs({"fsync=EIO"}), kPicture, 0, W::Written, W::Written},
    {"FuseFsyncFailsForANewFile", faultFs({"fsync=EIO"}), 0, 0, W::Written, W::Written},
    // An open answered EAGAIN fails at once, as the plain one does.
    {"FuseOpenAnswersEagain", faultFs({"open=EAGAIN"}), kPicture, 0, W::CannotOpen, W::CannotOpen, true,
     fewAnswersOfEagain},
    // Copy-on-write with no room for a second copy: the plain overwrite's
    // truncation frees the earlier blocks first, and so must the save.
    {"BtrfsNearlyFull", btrfs(300 << 10, 0), kPicture, 0, W::Written, W::Written},
    {"BtrfsAtAQuota", btrfs(0, 700 << 10), kPicture, 0, W::Written, W::Written},
    // An overlay copies a lower file up whole when it is opened without
    // O_TRUNC; with O_TRUNC only its attributes.
    {"OverlayWithLittleRoomAbove", overlay(520 << 10), 600000, 0, W::Written, W::Written},
    // A disk whose writes fail: the plain overwrite's bytes stay in the page
    // cache and are lost, though it reports success; the save hears of it at
    // the flush and leaves the earlier file as it was.
    {"Ext4OnADiskWhoseWritesFail", kExt4OnAFailingDisk, 600000, 0, W::Written, W::CannotWrite, true,
     faultReached("write=EIO")},
};

INSTANTIATE_TEST_SUITE_P(Cases, FileSystems, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FileSystemCase>& param) { return param.param.name; });

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new Namespace);
    return RUN_ALL_TESTS();
}
