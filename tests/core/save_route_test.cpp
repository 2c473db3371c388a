// The route a save takes, from what is known about the path and its file
// system: one table of set-ups and the route, the fallback and whether a
// failed flush counts for each.
#include "export/core/save_route.h"

#include <linux/magic.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

const char* nameOf(SaveRoute route)
{
    switch (route) {
    case SaveRoute::ReadOnly:
        return "ReadOnly";
    case SaveRoute::Stream:
        return "Stream";
    case SaveRoute::Atomic:
        return "Atomic";
    case SaveRoute::KeepingInPlace:
        return "KeepingInPlace";
    case SaveRoute::PlainOverwrite:
        return "PlainOverwrite";
    }
    return "?";
}

struct RouteCase {
    std::string name;
    FileSystemKind fileSystem;
    Target target;
    std::function<void(PathFacts&)> change;  // beyond a file or name of our own
    SaveRoute route;
    SaveRoute fallback;
    bool flushDecides;
};

void PrintTo(const RouteCase& routeCase, std::ostream* out)
{
    *out << routeCase.name;
}

class SaveRouteTable : public ::testing::TestWithParam<RouteCase> {};

TEST_P(SaveRouteTable, ChoosesTheRoute)
{
    const RouteCase& c = GetParam();
    PathFacts facts;
    facts.fileSystem = c.fileSystem;
    facts.target = c.target;
    if (c.change)
        c.change(facts);
    const SavePlan plan = chooseSaveRoute(facts);
    EXPECT_STREQ(nameOf(plan.route), nameOf(c.route));
    EXPECT_STREQ(nameOf(plan.fallback), nameOf(c.fallback));
    EXPECT_EQ(plan.flushDecides, c.flushDecides);
}

const auto hardLinked = [](PathFacts& f) { f.oneLink = false; };
const auto anotherUsers = [](PathFacts& f) { f.ownedByUs = false; };
const auto throughALink = [](PathFacts& f) { f.namedDirectly = false; };
const auto mountedOver = [](PathFacts& f) { f.mountRoot = true; };
const auto inAnAppendOnlyDirectory = [](PathFacts& f) { f.directoryLetsANameBeReplaced = false; };
const auto readOnly = [](PathFacts& f) { f.anyWriteBit = false; };

using FS = FileSystemKind;
using R = SaveRoute;

const RouteCase kRouteCases[] = {
    // Where renames are atomic and overwriting needs no room: atomic where
    // no one can tell, in place otherwise and where a second copy finds no room.
    {"JournaledNewFile", FS::Journaled, Target::Absent, {}, R::Atomic, R::KeepingInPlace, true},
    {"JournaledOwnFile", FS::Journaled, Target::RegularFile, {}, R::Atomic, R::KeepingInPlace, true},
    {"JournaledHardLink", FS::Journaled, Target::RegularFile, hardLinked, R::KeepingInPlace, R::PlainOverwrite, true},
    {"JournaledAnotherUsersFile", FS::Journaled, Target::RegularFile, anotherUsers, R::KeepingInPlace,
     R::PlainOverwrite, true},
    {"JournaledThroughASymbolicLink", FS::Journaled, Target::RegularFile, throughALink, R::KeepingInPlace,
     R::PlainOverwrite, true},
    {"JournaledDanglingLink", FS::Journaled, Target::Absent, throughALink, R::KeepingInPlace, R::PlainOverwrite, true},
    {"JournaledBindMountedFile", FS::Journaled, Target::RegularFile, mountedOver, R::KeepingInPlace, R::PlainOverwrite,
     true},
    {"JournaledAppendOnlyDirectory", FS::Journaled, Target::RegularFile, inAnAppendOnlyDirectory, R::KeepingInPlace,
     R::PlainOverwrite, true},
    {"JournaledUnknownTarget", FS::Journaled, Target::Unknown, {}, R::KeepingInPlace, R::PlainOverwrite, true},
    // Copy-on-write: in place needs the room of a copy, so the plain
    // overwrite, which frees the earlier blocks first, is the fallback.
    {"CopyOnWriteNewFile", FS::CopyOnWrite, Target::Absent, {}, R::Atomic, R::PlainOverwrite, true},
    {"CopyOnWriteOwnFile", FS::CopyOnWrite, Target::RegularFile, {}, R::Atomic, R::PlainOverwrite, true},
    {"CopyOnWriteHardLink", FS::CopyOnWrite, Target::RegularFile, hardLinked, R::PlainOverwrite, R::PlainOverwrite,
     true},
    // USB sticks and FUSE: never a rename, the earlier bytes kept where the
    // bytes do not fit, and the plain open where ours is refused; the flush
    // is the plain overwrite's, none.
    {"FuseNewFile", FS::Fuse, Target::Absent, {}, R::KeepingInPlace, R::PlainOverwrite, false},
    {"FuseOwnFile", FS::Fuse, Target::RegularFile, {}, R::KeepingInPlace, R::PlainOverwrite, false},
    {"FuseHardLink", FS::Fuse, Target::RegularFile, hardLinked, R::KeepingInPlace, R::PlainOverwrite, false},
    {"DiskFormatOwnFile", FS::DiskFormat, Target::RegularFile, {}, R::KeepingInPlace, R::PlainOverwrite, false},
    {"DiskFormatNewFile", FS::DiskFormat, Target::Absent, {}, R::KeepingInPlace, R::PlainOverwrite, false},
    // No guarantee the safer routes rely on: the plain overwrite.
    {"OverlayOwnFile", FS::Overlay, Target::RegularFile, {}, R::PlainOverwrite, R::PlainOverwrite, false},
    {"OverlayNewFile", FS::Overlay, Target::Absent, {}, R::PlainOverwrite, R::PlainOverwrite, false},
    {"NetworkOwnFile", FS::Network, Target::RegularFile, {}, R::PlainOverwrite, R::PlainOverwrite, false},
    {"NetworkNewFile", FS::Network, Target::Absent, {}, R::PlainOverwrite, R::PlainOverwrite, false},
    {"UnknownFileSystem", FS::Other, Target::RegularFile, {}, R::PlainOverwrite, R::PlainOverwrite, false},
    // Whatever the file system: a stream is a stream, a read-only file is refused.
    {"JournaledPipe", FS::Journaled, Target::Stream, {}, R::Stream, R::Stream, false},
    {"FusePipe", FS::Fuse, Target::Stream, {}, R::Stream, R::Stream, false},
    {"JournaledReadOnlyFile", FS::Journaled, Target::RegularFile, readOnly, R::ReadOnly, R::ReadOnly, false},
    {"FuseReadOnlyFile", FS::Fuse, Target::RegularFile, readOnly, R::ReadOnly, R::ReadOnly, false},
    {"OverlayReadOnlyFile", FS::Overlay, Target::RegularFile, readOnly, R::ReadOnly, R::ReadOnly, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, SaveRouteTable, ::testing::ValuesIn(kRouteCases),
                         [](const ::testing::TestParamInfo<RouteCase>& param) { return param.param.name; });

struct MagicCase {
    const char* name;
    std::uint64_t magic;
    FileSystemKind kind;
};

TEST(FileSystemKinds, ByStatfsMagic)
{
    const MagicCase cases[] = {
        {"ext4", EXT4_SUPER_MAGIC, FS::Journaled},
        {"xfs", XFS_SUPER_MAGIC, FS::Journaled},
        {"tmpfs", TMPFS_MAGIC, FS::Journaled},
        {"btrfs", BTRFS_SUPER_MAGIC, FS::CopyOnWrite},
        {"vfat", MSDOS_SUPER_MAGIC, FS::DiskFormat},
        {"exfat", EXFAT_SUPER_MAGIC, FS::DiskFormat},
        {"ntfs3", 0x7366746e, FS::DiskFormat},
        {"fuse", FUSE_SUPER_MAGIC, FS::Fuse},
        {"overlay", OVERLAYFS_SUPER_MAGIC, FS::Overlay},
        {"nfs", NFS_SUPER_MAGIC, FS::Network},
        {"cifs", CIFS_SUPER_MAGIC, FS::Network},
        {"smb2", SMB2_SUPER_MAGIC, FS::Network},
        {"9p", V9FS_MAGIC, FS::Network},
        {"ceph", CEPH_SUPER_MAGIC, FS::Network},
        {"proc", PROC_SUPER_MAGIC, FS::Other},
        {"zero", 0, FS::Other},
    };
    for (const MagicCase& c : cases)
        EXPECT_EQ(fileSystemKindOf(c.magic), c.kind) << c.name;
}

}  // namespace
