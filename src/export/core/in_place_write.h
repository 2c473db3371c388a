#pragma once
// Writing the bytes into a regular file that is open for writing, in place.
// Each gives false when the bytes were refused.
#include <sys/stat.h>

#include <cstdint>
#include <span>

// Makes the bytes the file's whole content without truncating it first, in
// an order that keeps the earlier bytes whole wherever the file system says
// in advance that the new ones will not fit: room for a file that grows is
// reserved first without changing its length (and given back where it runs
// out), or where the file system cannot reserve, the bytes beyond the earlier
// end are written first (and cut off again where they are refused). Then the
// rest from offset 0, the length cut only where it differs. status is the
// file's fstat. flushDecides: whether a failed flush fails the write;
// otherwise the file is not flushed at all, as the plain overwrite does not.
bool writeKeepingEarlierBytes(int fd, const struct stat& status, std::span<const std::uint8_t> bytes,
                              bool flushDecides);

// The plain overwrite's way on an open file: emptied (where it is not empty
// yet), then written from offset 0.
bool writeAfterEmptying(int fd, std::span<const std::uint8_t> bytes, bool flushDecides);
