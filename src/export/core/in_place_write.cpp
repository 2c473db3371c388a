#include "export/core/in_place_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "export/core/regular_file_io.h"

namespace {

enum class Reservation { Made, Unsupported, Refused };

// Sets the file's length where it differs: some file systems (fusefat)
// refuse to set a length the file already has.
bool cutTo(int fd, off_t length)
{
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        return false;
    return status.st_size == length || ::ftruncate(fd, length) == 0;
}

// Room for size bytes before the first one is written, without changing the
// file's length: a reservation that fails part-way leaves the earlier file
// as it was, and the blocks it took beyond the end are given back.
Reservation reserve(int fd, off_t currentSize, off_t size)
{
    for (;;) {
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0)
            return Reservation::Made;
        if (errno == EINTR)
            continue;
        if (errno == EOPNOTSUPP || errno == ENOSYS)
            return Reservation::Unsupported;
        [[maybe_unused]] const bool givenBack = ::ftruncate(fd, currentSize) == 0;
        return Reservation::Refused;
    }
}

bool finish(int fd, std::span<const std::uint8_t> head, off_t size, bool flushDecides)
{
    return writeAllAt(fd, head, 0) == 0 && cutTo(fd, size) && (!flushDecides || flushToDisk(fd) == 0);
}

}  // namespace

bool writeKeepingEarlierBytes(int fd, const struct stat& status, std::span<const std::uint8_t> bytes, bool flushDecides)
{
    const auto size = static_cast<off_t>(bytes.size());
    const off_t earlier = status.st_size;
    if (!fitsFileSizeLimit(bytes.size()))
        return false;
    if (earlier >= size)
        return finish(fd, bytes, size, flushDecides);
    switch (reserve(fd, earlier, size)) {
    case Reservation::Made:
        return finish(fd, bytes, size, flushDecides);
    case Reservation::Refused:
        return false;
    case Reservation::Unsupported:
        break;
    }
    // What lies beyond the earlier end first: where it finds no room, the
    // earlier bytes have not been touched.
    const auto head = static_cast<std::size_t>(earlier);
    if (writeAllAt(fd, bytes.subspan(head), earlier) != 0) {
        [[maybe_unused]] const bool cutBack = cutTo(fd, earlier);
        return false;
    }
    return finish(fd, bytes.first(head), size, flushDecides);
}

bool writeAfterEmptying(int fd, std::span<const std::uint8_t> bytes, bool flushDecides)
{
    return cutTo(fd, 0) && finish(fd, bytes, static_cast<off_t>(bytes.size()), flushDecides);
}
