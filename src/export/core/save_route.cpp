#include "export/core/save_route.h"

#include <linux/magic.h>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// NTFS as the kernel's ntfs3 and older ntfs drivers report it.
constexpr std::uint64_t kNtfs3Magic = 0x7366746e;
constexpr std::uint64_t kNtfsMagic = 0x5346544e;

constexpr std::array<std::pair<std::uint64_t, FileSystemKind>, 18> kKinds{{
    {EXT4_SUPER_MAGIC, FileSystemKind::Journaled},  // ext2 and ext3 too
    {XFS_SUPER_MAGIC, FileSystemKind::Journaled},
    {TMPFS_MAGIC, FileSystemKind::Journaled},
    {BTRFS_SUPER_MAGIC, FileSystemKind::CopyOnWrite},
    {MSDOS_SUPER_MAGIC, FileSystemKind::DiskFormat},  // vfat and msdos
    {EXFAT_SUPER_MAGIC, FileSystemKind::DiskFormat},
    {kNtfs3Magic, FileSystemKind::DiskFormat},
    {kNtfsMagic, FileSystemKind::DiskFormat},
    {FUSE_SUPER_MAGIC, FileSystemKind::Fuse},  // fuseblk too
    {OVERLAYFS_SUPER_MAGIC, FileSystemKind::Overlay},
    {NFS_SUPER_MAGIC, FileSystemKind::Network},
    {SMB_SUPER_MAGIC, FileSystemKind::Network},
    {CIFS_SUPER_MAGIC, FileSystemKind::Network},
    {SMB2_SUPER_MAGIC, FileSystemKind::Network},
    {V9FS_MAGIC, FileSystemKind::Network},
    {CEPH_SUPER_MAGIC, FileSystemKind::Network},
    {AFS_SUPER_MAGIC, FileSystemKind::Network},
    {AFS_FS_MAGIC, FileSystemKind::Network},
}};

// A file whose replacement by another no one can notice: the name is the
// file, it has no other name, it is ours (so the new one can be), and its
// directory lets the name be replaced.
bool replaceableUnnoticed(const PathFacts& facts)
{
    return facts.namedDirectly && facts.oneLink && facts.ownedByUs && !facts.mountRoot &&
           facts.directoryLetsANameBeReplaced;
}

// A new file or an unnoticed replacement, which a temporary file can give.
bool atomicFits(const PathFacts& facts)
{
    if (facts.target == Target::Absent)
        return facts.namedDirectly;
    return facts.target == Target::RegularFile && replaceableUnnoticed(facts);
}

}  // namespace

FileSystemKind fileSystemKindOf(std::uint64_t magic)
{
    const auto* found =
        std::find_if(kKinds.begin(), kKinds.end(), [magic](const auto& entry) { return entry.first == magic; });
    return found == kKinds.end() ? FileSystemKind::Other : found->second;
}

SavePlan chooseSaveRoute(const PathFacts& facts)
{
    if (facts.target == Target::Stream)
        return {SaveRoute::Stream, SaveRoute::Stream, false};
    if (facts.target == Target::RegularFile && !facts.anyWriteBit)
        return {SaveRoute::ReadOnly, SaveRoute::ReadOnly, false};

    switch (facts.fileSystem) {
    case FileSystemKind::Journaled:
        // Overwriting needs no room there, so what a second copy finds no
        // room for is written in place.
        if (atomicFits(facts))
            return {SaveRoute::Atomic, SaveRoute::KeepingInPlace, true};
        return {SaveRoute::KeepingInPlace, SaveRoute::PlainOverwrite, true};
    case FileSystemKind::CopyOnWrite:
        // In place needs the room of a second copy as well: where there is
        // none, only the plain overwrite's truncation first makes room.
        if (atomicFits(facts))
            return {SaveRoute::Atomic, SaveRoute::PlainOverwrite, true};
        return {SaveRoute::PlainOverwrite, SaveRoute::PlainOverwrite, true};
    case FileSystemKind::DiskFormat:
    case FileSystemKind::Fuse:
        // No rename over a name that a pulled stick or a dying daemon cannot
        // cut in two, and no descriptor left on a file the daemon may move.
        return {SaveRoute::KeepingInPlace, SaveRoute::PlainOverwrite, false};
    case FileSystemKind::Overlay:
    case FileSystemKind::Network:
    case FileSystemKind::Other:
        break;
    }
    return {SaveRoute::PlainOverwrite, SaveRoute::PlainOverwrite, false};
}
