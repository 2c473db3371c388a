#include "export/core/file_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <thread>

#include "export/core/atomic_replace.h"
#include "export/core/regular_file_io.h"
#include "export/core/unique_fd.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kRetryInterval{20};

// The plain overwrite's flags without O_TRUNC, and never blocking: a pipe
// without a reader and a file under a lease are waited for below.
constexpr int kOpenFlags = O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;

bool hasType(const std::string& path, mode_t type)
{
    struct stat status = {};
    return ::stat(path.c_str(), &status) == 0 && (status.st_mode & S_IFMT) == type;
}

// How long the kernel lets the holder of a lease take before it ends the
// lease itself (fs.lease-break-time, 45 s by default).
std::chrono::seconds leaseBreakTime()
{
    std::ifstream setting("/proc/sys/fs/lease-break-time");
    long seconds = 45;
    setting >> seconds;
    return std::chrono::seconds(std::max(seconds, 0L));
}

// Opens the path as the plain overwrite would, so that it succeeds and fails
// just where that would, and waits where that would wait: for the holder of
// a lease on the file to let it go, for as long as the kernel gives it, and
// for a pipe's reader, though for kStallLimit only, where the plain open
// would wait forever.
UniqueFd openAsPlainOverwrite(const std::string& path)
{
    const auto start = Clock::now();
    std::optional<Clock::time_point> leaseDeadline;
    for (;;) {
        UniqueFd fd(::open(path.c_str(), kOpenFlags, 0666));
        if (fd)
            return fd;
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK && hasType(path, S_IFREG)) {
            // Once the kernel's own time is up it has ended the lease: a file
            // that still refuses is busy for another reason.
            if (!leaseDeadline)
                leaseDeadline = Clock::now() + leaseBreakTime() + std::chrono::seconds(1);
            if (Clock::now() >= *leaseDeadline)
                return {};
        } else if (errno != ENXIO || !hasType(path, S_IFIFO) || Clock::now() >= start + kStallLimit) {
            return {};
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
}

// A pipe or a device takes the bytes as it can; one that takes none for
// kStallLimit fails the write.
bool writeStream(int fd, std::span<const std::uint8_t> bytes)
{
    auto stallDeadline = Clock::now() + kStallLimit;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(written));
            stallDeadline = Clock::now() + kStallLimit;
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(stallDeadline - Clock::now());
        if (written == 0 || errno != EAGAIN || left.count() <= 0)
            return false;  // a reader gone (EPIPE), a full device, a stall
        pollfd ready{fd, POLLOUT, 0};
        ::poll(&ready, 1, static_cast<int>(left.count()));
    }
    return true;
}

// Room for size bytes before the first one is written, without changing the
// file's length: a reservation that fails part-way then leaves the earlier
// file as it was (a plain one would have grown it, zeros after its bytes),
// and the blocks it took beyond the end are given back. A file system that
// cannot reserve is written without.
bool reserve(int fd, off_t currentSize, off_t size)
{
    for (;;) {
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno == EOPNOTSUPP || errno == ENOSYS)
            return true;
        [[maybe_unused]] const bool givenBack = ::ftruncate(fd, currentSize) == 0;
        return false;  // the save fails, the blocks given back or not
    }
}

// What the plain overwrite does, in an order that keeps the earlier contents
// whole wherever the system refuses in advance.
bool writeInPlace(int fd, const struct stat& status, std::span<const std::uint8_t> bytes)
{
    const auto size = static_cast<off_t>(bytes.size());
    if (!fitsFileSizeLimit(bytes.size()) || (status.st_size < size && !reserve(fd, status.st_size, size)))
        return false;
    return writeAllAt(fd, bytes, 0) && ::ftruncate(fd, size) == 0 && flushToDisk(fd);
}

// A file without any write permission bit is read-only, even to root, whom
// the kernel would let write it.
bool anyoneMayWrite(const struct stat& status)
{
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

}  // namespace

WriteOutcome writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                            const FileWriterOptions& options)
{
    // A NUL would cut the name short at the system call.
    if (path.find('\0') != std::string::npos)
        return WriteOutcome::CannotOpen;

    struct stat entry = {};
    const bool absent = ::lstat(path.c_str(), &entry) != 0 && errno == ENOENT;
    if (absent) {
        switch (createAtomically(path, bytes, options)) {
        case CreateResult::Created:
            return WriteOutcome::Written;
        case CreateResult::BytesRefused:
            return WriteOutcome::CannotWrite;
        case CreateResult::NotPossible:
            break;
        }
    }

    UniqueFd file = openAsPlainOverwrite(path);
    if (!file)
        return WriteOutcome::CannotOpen;
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        return WriteOutcome::CannotWrite;
    bool written = false;
    if (!S_ISREG(status.st_mode)) {
        written = writeStream(file.get(), bytes);
    } else if (absent) {
        // A file that the open has just created holds nothing to keep.
        written = writeInPlace(file.get(), status, bytes);
    } else {
        if (!anyoneMayWrite(status))
            return WriteOutcome::CannotOpen;
        // Over a file-size limit a temporary file could not be written either.
        written = (fitsFileSizeLimit(bytes.size()) && replaceAtomically(path, file.get(), status, bytes, options)) ||
                  writeInPlace(file.get(), status, bytes);
    }
    return written && file.close() ? WriteOutcome::Written : WriteOutcome::CannotWrite;
}
