#pragma once
// The atomic route of a save (see save_route.h): the bytes go to a temporary
// file in the target's directory, which takes the name only once it is
// complete and flushed. Where that cannot be done, or not invisibly, the
// earlier file stays as it was and nothing is left behind.
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>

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

enum class AtomicResult {
    Done,
    NotPossible,  // not here or not invisibly: no unnamed files, no room for the temporary's
                  // name, attributes that cannot be carried, a name taken meanwhile
    NoRoom,       // no room for a second copy (a full disk, a quota)
    Refused,      // the device refused the bytes or their flush (an I/O error)
};

// Creates the file at path, where nothing is, from an unnamed temporary file.
// Where the bytes are refused no file is left behind: a failed save does not
// leave a file that was not there before.
AtomicResult createAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                              const FileWriterOptions& options);

// Replaces the regular file that path names and fd has open (status is its
// fstat) when that is invisible: one link, owned by us, the name itself and
// not a link to it, not a mount point, a directory we may write that lets a
// name be replaced, attributes the new file can carry. A temporary file is
// named only there, at once renamed, and removed again should the rename
// still fail.
AtomicResult replaceAtomically(const std::string& path, int fd, const struct stat& status,
                               std::span<const std::uint8_t> bytes, const FileWriterOptions& options);

// Whether path, its last name in its directory and not through a link, still
// names the file that fd has open.
bool stillNames(const std::string& path, int fd);
