#pragma once
// Making given bytes the whole content of a file, as a plain overwrite
// (open with O_CREAT | O_TRUNC, write, close) would, but without ever
// damaging the earlier file. Knows nothing of what the bytes are.
//
// The path is opened by the kernel exactly as the plain overwrite opens it,
// so it succeeds and fails where that would (waiting, as that would, for the
// holder of a lease on the file), and every link is followed by the kernel
// with all of its protections. What happens then:
// - Nothing at the path: the bytes go to an unnamed temporary file in the
//   directory, flushed, which then takes the name. A kill, or bytes the
//   file system refuses, leave nothing.
//   Where the file system has no unnamed files, the file is created as the
//   plain overwrite creates it and written in place.
// - A regular file with one link, owned by us, named directly (not through a
//   symbolic link), not a mount point, in a directory we may write and that
//   lets a name be replaced (not append-only), whose mode, owner, group and
//   extended attributes (ACLs included) the new file can carry, and whose
//   flags a new file there gets too: replaced atomically by
//   a temporary file (unnamed, or where the file system has none, named with
//   a random name and created 0600). It gets those attributes first and the
//   bytes after them, so that the kernel clears what a plain write by this
//   process clears (set-id bits, a file capability); it is flushed, named
//   and at once renamed over the file. At any moment the name holds the
//   earlier file or the new one.
// - A regular file without any write permission bit is read-only: it cannot
//   be opened for writing, even by root.
// - Any other regular file, or where the atomic route fails on the way:
//   written in place without truncating first. Room for a file that grows is
//   reserved before the first byte is written, without changing its length,
//   so that a full disk or a file-size limit fails with the earlier file
//   intact where the file system can tell in advance; then the bytes from
//   offset 0, the length cut to theirs, flushed.
// - A pipe or device: written directly. A pipe without a reader or one that
//   takes no byte for kStallLimit fails instead of blocking.
// Nothing else runs meanwhile: the caller waits, as it would for the plain
// overwrite.
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

enum class WriteOutcome {
    Written,
    CannotOpen,   // the plain overwrite's open would fail
    CannotWrite,  // the bytes were refused or could not be flushed
};

// How long a pipe or a device may go without a reader or without taking a
// byte before the write gives up.
inline constexpr std::chrono::milliseconds kStallLimit{3000};

// Points in an atomic replacement, for tests that stop a save there.
enum class WriteStage {
    TemporaryCreated,   // the temporary file exists, still empty
    TemporaryComplete,  // it holds the bytes and its attributes, flushed, not yet named
    TemporaryNamed,     // an unnamed one has just been named, not yet renamed over the file
};

struct FileWriterOptions {
    // A test seam; the program leaves it empty.
    std::function<void(WriteStage)> atStage;
};

WriteOutcome writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                            const FileWriterOptions& options = {});
