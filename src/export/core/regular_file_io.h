#pragma once
// Writing bytes to an open regular file and flushing them to the disk.
#include <sys/types.h>

#include <cstdint>
#include <span>

// Writes all bytes at offset, going on after partial writes; false when a
// write fails or stores nothing.
bool writeAllAt(int fd, std::span<const std::uint8_t> bytes, off_t offset);

// Flushes the file's data and metadata to the disk; true also where the file
// system has no such thing to do.
bool flushToDisk(int fd);

// Whether the process's file-size limit lets a file grow to size bytes.
bool fitsFileSizeLimit(std::size_t size);
