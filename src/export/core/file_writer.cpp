#include "export/core/file_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

#include <cerrno>

#include "export/core/atomic_replace.h"
#include "export/core/regular_file_io.h"
#include "export/core/unique_fd.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWaitSliceMs = 20;

// The plain overwrite's flags without O_TRUNC, and never blocking: a pipe is
// waited for below, with a bound.
constexpr int kOpenFlags = O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;

// Waits a slice of time, until fd (if any) may take bytes, then lets the
// caller run.
void waitASlice(const FileWriterOptions& options, int fd)
{
    pollfd ready{fd, POLLOUT, 0};
    ::poll(&ready, fd >= 0 ? 1 : 0, kWaitSliceMs);
    if (options.whileWaiting)
        options.whileWaiting();
}

bool isPipe(const std::string& path)
{
    struct stat status = {};
    return ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// Opens the path as the plain overwrite would, so that it succeeds and fails
// just where that would. Where the plain open would wait for a pipe's reader
// forever, this waits kStallLimit.
UniqueFd openAsPlainOverwrite(const std::string& path, const FileWriterOptions& options)
{
    const auto deadline = Clock::now() + kStallLimit;
    for (;;) {
        UniqueFd fd(::open(path.c_str(), kOpenFlags, 0666));
        if (fd)
            return fd;
        if (errno == EINTR)
            continue;
        if (errno != ENXIO || !isPipe(path) || Clock::now() >= deadline)
            return {};
        waitASlice(options, -1);
    }
}

// A pipe or a device takes the bytes as it can; one that takes none for
// kStallLimit fails the write.
bool writeStream(int fd, std::span<const std::uint8_t> bytes, const FileWriterOptions& options)
{
    auto lastProgress = Clock::now();
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(written));
            lastProgress = Clock::now();
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN && Clock::now() - lastProgress < kStallLimit) {
            waitASlice(options, fd);
        } else {
            return false;  // a reader gone (EPIPE), a full device, a stall
        }
    }
    return true;
}

// Room for size bytes before the first one is written; a file system that
// cannot reserve is written without.
bool reserve(int fd, off_t size)
{
    for (;;) {
        if (::fallocate(fd, 0, 0, size) == 0)
            return true;
        if (errno != EINTR)
            return errno == EOPNOTSUPP || errno == ENOSYS;
    }
}

// What the plain overwrite does, in an order that keeps the earlier contents
// whole wherever the system refuses in advance.
bool writeInPlace(int fd, const struct stat& status, std::span<const std::uint8_t> bytes)
{
    const auto size = static_cast<off_t>(bytes.size());
    if (!fitsFileSizeLimit(bytes.size()) || (status.st_size < size && !reserve(fd, size)))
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

    UniqueFd file = openAsPlainOverwrite(path, options);
    if (!file)
        return WriteOutcome::CannotOpen;
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        return WriteOutcome::CannotWrite;
    bool written = false;
    if (!S_ISREG(status.st_mode)) {
        written = writeStream(file.get(), bytes, options);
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
