#include "export/core/atomic_replace.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <utility>

#include "export/core/file_attributes.h"
#include "export/core/path_facts.h"
#include "export/core/regular_file_io.h"
#include "export/core/termination_hold.h"
#include "export/core/unique_fd.h"

namespace {

constexpr int kNameAttempts = 8;

void reachStage(const FileWriterOptions& options, WriteStage stage)
{
    if (options.atStage)
        options.atStage(stage);
}

// The directory of a path, opened by the kernel as any open of the path would
// reach it, and the path's last name.
struct PlaceInDirectory {
    UniqueFd directory;
    std::string name;
};

std::optional<PlaceInDirectory> placeOf(const std::string& path)
{
    auto parts = partsOf(path);
    if (!parts)
        return std::nullopt;
    UniqueFd fd(::open(parts->directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    return PlaceInDirectory{std::move(fd), std::move(parts->name)};
}

// A short name no one can guess: it fits in any directory the target's name
// fits in, and no one can plant anything under it beforehand.
std::optional<std::string> randomName()
{
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits))
        return std::nullopt;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = ".sizematch-";
    for (int i = 0; i < 16; ++i, bits >>= 4)
        name += kDigits[bits & 0xF];
    return name + ".tmp";
}

// The path through which the kernel links an unnamed file into a directory.
std::string procPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// A name or a rename refused: an I/O error ends the save, anything else
// leaves the route to the file written in place.
AtomicResult failedAt(int error)
{
    return error == EIO ? AtomicResult::Refused : AtomicResult::NotPossible;
}

// Whether a file system refused an unnamed file for want of them, rather than
// for a reason that would refuse a named one too (no room, no permission).
bool unnamedFilesUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR;  // EISDIR: a kernel that predates them
}

// A file in the target's directory that no one else can see or read while it
// is written: unnamed, or where the file system has no unnamed files, named
// at random and created 0600. While it has a name of its own, requests to end
// the process are held, so that only a kill can leave it behind; the name is
// removed again unless the file was renamed into place.
class TemporaryFile {
public:
    static std::optional<TemporaryFile> create(int directory)
    {
        UniqueFd fd(::openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (fd)
            return TemporaryFile(directory, std::move(fd));
        if (!unnamedFilesUnsupported(errno))
            return std::nullopt;
        TemporaryFile named(directory, UniqueFd());
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            const auto name = randomName();
            if (!name)
                return std::nullopt;
            named.m_hold = std::make_unique<TerminationHold>();
            named.m_fd = UniqueFd(
                ::openat(directory, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (named.m_fd) {
                named.m_name = *name;
                return named;
            }
            named.m_hold.reset();
            if (errno != EEXIST)
                return std::nullopt;
        }
        return std::nullopt;
    }

    TemporaryFile(TemporaryFile&& other) noexcept
        : m_directory(other.m_directory), m_fd(std::move(other.m_fd)), m_name(std::exchange(other.m_name, {})),
          m_hold(std::move(other.m_hold))
    {
    }
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    ~TemporaryFile()
    {
        if (!m_name.empty())
            ::unlinkat(m_directory, m_name.c_str(), 0);
    }

    int fd() const { return m_fd.get(); }

    // Gives an unnamed file a name and at once renames it over target; a named
    // one is renamed. Nothing runs between the two calls but the test seam.
    AtomicResult renameOver(const std::string& target, const FileWriterOptions& options)
    {
        if (m_name.empty()) {
            const auto name = randomName();
            if (!name)
                return AtomicResult::NotPossible;
            m_hold = std::make_unique<TerminationHold>();
            if (::linkat(AT_FDCWD, procPath(m_fd.get()).c_str(), m_directory, name->c_str(), AT_SYMLINK_FOLLOW) != 0)
                return failedAt(errno);  // EEXIST too: a name no one can guess was taken
            m_name = *name;
        }
        reachStage(options, WriteStage::TemporaryNamed);
        if (::renameat(m_directory, m_name.c_str(), m_directory, target.c_str()) != 0)
            return failedAt(errno);
        m_name.clear();  // the name now belongs to the target
        return AtomicResult::Done;
    }

private:
    TemporaryFile(int directory, UniqueFd fd) : m_directory(directory), m_fd(std::move(fd)) {}

    int m_directory;
    UniqueFd m_fd;
    std::string m_name;
    std::unique_ptr<TerminationHold> m_hold;  // ends after the name is gone
};

// Whether the place's name, not through a link, is the file of status.
bool names(const PlaceInDirectory& place, const struct stat& status)
{
    struct stat named = {};
    return ::fstatat(place.directory.get(), place.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == status.st_dev && named.st_ino == status.st_ino;
}

// How a failed write or flush of the temporary file ends the route.
AtomicResult bytesRefused(int error)
{
    return isNoRoom(error) ? AtomicResult::NoRoom : AtomicResult::Refused;
}

}  // namespace

AtomicResult createAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                              const FileWriterOptions& options)
{
    const auto place = placeOf(path);
    if (!place)
        return AtomicResult::NotPossible;
    // 0666 less the umask (or the directory's default ACL), as for any new
    // file. Without unnamed files a new file is simply created, as it would be.
    UniqueFd file(::openat(place->directory.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!file)
        return AtomicResult::NotPossible;
    reachStage(options, WriteStage::TemporaryCreated);
    // A file-size limit is left to the kernel here: the write fails with EFBIG
    // (the program ignores SIGXFSZ) and the unnamed file goes with it.
    if (const int error = writeAllAt(file.get(), bytes, 0); error != 0)
        return bytesRefused(error);
    if (const int error = flushToDisk(file.get()); error != 0)
        return bytesRefused(error);
    reachStage(options, WriteStage::TemporaryComplete);
    if (::linkat(AT_FDCWD, procPath(file.get()).c_str(), place->directory.get(), place->name.c_str(),
                 AT_SYMLINK_FOLLOW) != 0)
        return AtomicResult::NotPossible;
    return AtomicResult::Done;
}

AtomicResult replaceAtomically(const std::string& path, int fd, const struct stat& status,
                               std::span<const std::uint8_t> bytes, const FileWriterOptions& options)
{
    const auto place = placeOf(path);
    if (!place || !names(*place, status))
        return AtomicResult::NotPossible;
    const int directory = place->directory.get();
    const auto attributes = readFileAttributes(fd);
    if (!attributes)
        return AtomicResult::NotPossible;

    auto temporary = TemporaryFile::create(directory);
    if (!temporary)
        return failedAt(errno);
    reachStage(options, WriteStage::TemporaryCreated);
    // The attributes before the bytes, as the earlier file had them when the
    // plain overwrite would write: the write then clears, by the kernel's own
    // rule for this process, what it would clear there (set-id bits without
    // CAP_FSETID, a file capability always).
    if (!carryFileAttributes(temporary->fd(), *attributes))
        return AtomicResult::NotPossible;
    if (const int error = writeAllAt(temporary->fd(), bytes, 0); error != 0)
        return bytesRefused(error);
    if (const int error = flushToDisk(temporary->fd()); error != 0)
        return bytesRefused(error);
    reachStage(options, WriteStage::TemporaryComplete);
    return temporary->renameOver(place->name, options);
}

bool stillNames(const std::string& path, int fd)
{
    struct stat status = {};
    const auto place = placeOf(path);
    return place && ::fstat(fd, &status) == 0 && names(*place, status);
}
