#pragma once
// The one decision of how a save writes its file: a pure function of what is
// known about the path before anything is written. The rule behind it: the
// save succeeds wherever the plain overwrite (open with O_CREAT | O_TRUNC,
// write, close) succeeds, keeps no less of the earlier file, and is safer
// only where the file system gives the guarantee the safer way relies on.
#include <cstdint>

// File systems by the guarantees a save relies on.
enum class FileSystemKind {
    // ext2/3/4, XFS, tmpfs: a rename is atomic, overwriting a block needs no
    // room, and a reservation (fallocate) says in advance what will not fit.
    Journaled,
    // btrfs: a rename is atomic, but overwriting in place needs as much room
    // as a new copy; only truncating first frees the earlier blocks.
    CopyOnWrite,
    // FAT, exFAT and NTFS by the kernel's own drivers: no atomic rename over a
    // name, a block is overwritten where it lies.
    DiskFormat,
    // Any FUSE file system (the USB sticks' NTFS and exFAT drivers, bindfs,
    // cloud and network mounts): the daemon decides. The high-level library
    // moves an open file aside before a rename over its name, and some
    // daemons take an existing file only when it is opened with O_TRUNC.
    Fuse,
    // overlayfs: opening a lower file without O_TRUNC copies it up whole.
    Overlay,
    // NFS, SMB/CIFS, 9p, Ceph, AFS: the server decides; an open file renamed
    // over is kept under another name.
    Network,
    // Anything else: no guarantee measured.
    Other,
};

// The kind of the file system whose statfs(2) f_type is magic.
FileSystemKind fileSystemKindOf(std::uint64_t magic);

// What the path names, as stat(2) follows it.
enum class Target {
    Absent,       // nothing, or a symbolic link to nothing
    RegularFile,  // a regular file
    Stream,       // a pipe, a device or a socket
    Unknown,      // stat was refused: the open decides
};

struct PathFacts {
    Target target = Target::Absent;
    FileSystemKind fileSystem = FileSystemKind::Other;
    bool namedDirectly = true;  // the name is the file itself, not a symbolic link to it
    // Of a regular file:
    bool anyWriteBit = true;  // its owner, group or others may write it
    bool oneLink = true;
    bool ownedByUs = true;  // by the effective user
    bool mountRoot = false;
    // Of its directory: not append-only (chattr +a), so a name can be replaced.
    bool directoryLetsANameBeReplaced = true;
};

enum class SaveRoute {
    // A file no one may write (no write permission bit): refused, even to root.
    ReadOnly,
    // A pipe or a device: written as it takes the bytes.
    Stream,
    // A temporary file in the same directory, complete and flushed, takes the
    // name: the name holds the earlier file or the new one at every moment.
    Atomic,
    // Opened without truncating; room for a file that grows reserved first, or
    // where that cannot be, the bytes beyond the earlier end written first, so
    // that what does not fit fails with the earlier bytes whole; then the rest,
    // the length cut only where it differs.
    KeepingInPlace,
    // The plain overwrite itself: opened with O_TRUNC, written, closed.
    PlainOverwrite,
};

struct SavePlan {
    SaveRoute route = SaveRoute::PlainOverwrite;
    // Taken where the route cannot be taken here: the atomic route where the
    // directory has no room for a second copy, no unnamed file, or the file's
    // attributes cannot be carried; the keeping route where its open, without
    // O_TRUNC, is refused. The plain overwrite has none.
    SaveRoute fallback = SaveRoute::PlainOverwrite;
    // Whether a failed flush (fsync) fails the save. Only where the file
    // system's flush is the disk's own answer; elsewhere the plain overwrite's
    // answers (write and close) decide, as they would for it.
    bool flushDecides = false;
};

SavePlan chooseSaveRoute(const PathFacts& facts);
