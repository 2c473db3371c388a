#pragma once
// Opening a path for writing as the plain overwrite opens it, and writing to
// a pipe or a device.
#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "export/core/unique_fd.h"

// How long a pipe or a device may go without a reader or without taking a
// byte before the write gives up.
inline constexpr std::chrono::milliseconds kStallLimit{3000};

enum class Truncation { Keep, Truncate };

// Opens path with O_WRONLY | O_CREAT (mode 0666 less the umask), and O_TRUNC
// where asked: it succeeds and fails where the plain overwrite's open would,
// and waits no longer than that would: for the holder of a lease on the file
// as long as the kernel lets it take, for a pipe's reader kStallLimit only
// (where the plain open would wait forever). A file system that answers
// EAGAIN fails it at once.
UniqueFd openForWriting(const std::string& path, Truncation truncation);

// A pipe or a device takes the bytes as it can; one that takes none for
// kStallLimit fails the write. False on any failure.
bool writeStream(int fd, std::span<const std::uint8_t> bytes);
