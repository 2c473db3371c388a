#pragma once
// Writing bytes to an open regular file and flushing them to the disk. Each
// gives 0 on success, otherwise the error (errno).
#include <sys/types.h>

#include <cstdint>
#include <span>

// Writes all bytes at offset, going on after partial writes; a write that
// stores nothing counts as ENOSPC.
int writeAllAt(int fd, std::span<const std::uint8_t> bytes, off_t offset);

// Flushes the file's data and metadata to the disk; 0 also where the file
// system has no such thing to do.
int flushToDisk(int fd);

// Whether an error says the bytes found no room: a full disk, a quota, the
// file-size limit.
bool isNoRoom(int error);

// Whether the process's file-size limit lets a file grow to size bytes.
bool fitsFileSizeLimit(std::size_t size);
