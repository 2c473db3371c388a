#include "export/core/open_for_writing.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

#include <cerrno>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kRetryInterval{20};

// Never blocking at first: a pipe without a reader is waited for below.
constexpr int kOpenFlags = O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;

bool isPipe(const std::string& path)
{
    struct stat status = {};
    return ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// A regular file is written as the plain overwrite writes it, blocking.
void blockFromNowOn(int fd)
{
    struct stat status = {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

}  // namespace

UniqueFd openForWriting(const std::string& path, Truncation truncation)
{
    const int flags = kOpenFlags | (truncation == Truncation::Truncate ? O_TRUNC : 0);
    const auto deadline = Clock::now() + kStallLimit;
    for (;;) {
        UniqueFd fd(::open(path.c_str(), flags, 0666));
        if (fd) {
            blockFromNowOn(fd.get());
            return fd;
        }
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK && !isPipe(path)) {
            // A lease, which the refused open has asked its holder to let go
            // of: the blocking open waits for that as the plain one does. A
            // file system that answered EAGAIN itself answers so again.
            int blocking = -1;
            do
                blocking = ::open(path.c_str(), flags & ~O_NONBLOCK, 0666);
            while (blocking < 0 && errno == EINTR);
            return UniqueFd(blocking);
        }
        if (errno != ENXIO || !isPipe(path) || Clock::now() >= deadline)
            return {};
        std::this_thread::sleep_for(kRetryInterval);
    }
}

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
