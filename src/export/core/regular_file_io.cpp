/*
 * Writes at explicit offsets, flushes, and hands errors back as errno values without throwing or
 * keeping state.
 */
#include "export/core/regular_file_io.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

int writeAllAt(int fd, std::span<const std::uint8_t> bytes, off_t offset)
{
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        // Without this return the loop would retry the same bytes for ever.
        if (written == 0)
            return ENOSPC;
        // With 10 bytes at offset 100 and 4 written, 6 remain for offset 104.
        bytes = bytes.subspan(static_cast<std::size_t>(written));
        offset += written;
    }
    return 0;
}

int flushToDisk(int fd)
{
    if (::fsync(fd) == 0)
        return 0;
    // Special and some network file systems cannot sync; that loses nothing.
    return errno == EINVAL || errno == ENOSYS || errno == ENOTSUP ? 0 : errno;
}

bool isNoRoom(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

bool fitsFileSizeLimit(std::size_t size)
{
    rlimit limit{};
    // An unreadable limit counts as none.
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return true;
    return limit.rlim_cur == RLIM_INFINITY || size <= limit.rlim_cur;
}
