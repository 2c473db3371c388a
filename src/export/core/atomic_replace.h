#pragma once
// The atomic routes of writeWholeFile (see file_writer.h): the bytes go to a
// temporary file in the target's directory, which takes the name only once
// it is complete and flushed. Each returns false where it cannot do that
// invisibly, and then leaves the earlier file as it was and nothing behind,
// so that the caller can write in place instead.
#include <sys/stat.h>

#include <cstdint>
#include <span>
#include <string>

#include "export/core/file_writer.h"

enum class CreateResult {
    Created,
    BytesRefused,  // the directory takes a file but not these bytes; nothing is left
    NotPossible,   // no unnamed file here, or something took the name meanwhile
};

// Creates the file at path, where nothing is, from an unnamed temporary file.
// Where the bytes are refused no file is left behind: a failed save does not
// leave a file that was not there before.
CreateResult createAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                              const FileWriterOptions& options);

// Replaces the regular file that path names and fd has open (status is its
// fstat) when that is invisible: one link, owned by us, the name itself and
// not a link to it, not a mount point, a directory we may write that lets a
// name be replaced, attributes the new file can carry. A temporary file is
// named only there, at once renamed, and removed again should the rename
// still fail.
bool replaceAtomically(const std::string& path, int fd, const struct stat& status, std::span<const std::uint8_t> bytes,
                       const FileWriterOptions& options);
