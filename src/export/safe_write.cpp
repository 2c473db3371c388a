#include "export/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <optional>
#include <random>
#include <utility>

#include "app/errors.h"
#include "app/messages.h"

namespace {

// As many links as the kernel follows in one path lookup.
constexpr int kMaxLinks = 40;
constexpr int kTemporaryNameAttempts = 100;

[[noreturn]] void failCreate(std::string_view typedPath)
{
    throw EFCreateError(messages::cannotCreateFile(typedPath));
}

[[noreturn]] void failWrite()
{
    throw EWriteError(std::string(messages::kWriteError));
}

// Owns a file descriptor; closes it unless close() already did.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    // The result of close(2): an error here can mean data was not stored.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// Writes all of bytes, going on after partial writes; false when a write
// stores nothing or fails.
bool writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

bool writePieces(int fd, std::span<const std::span<const std::uint8_t>> pieces)
{
    for (const auto piece : pieces) {
        if (!writeAll(fd, piece))
            return false;
    }
    return true;
}

std::string directoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string joinPath(const std::string& directory, std::string_view name)
{
    return (directory == "/" ? directory : directory + "/") + std::string(name);
}

// What the path finally names once symbolic links at its last component are
// followed: a file system object, or nothing yet.
struct Target {
    std::string path;
    std::optional<struct stat> status;
};

std::optional<Target> resolveTarget(std::string path)
{
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        // A path ending in "/" names a directory, never a file we could create.
        if (path.back() == '/')
            return std::nullopt;
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            if (errno == ENOENT)
                return Target{path, std::nullopt};
            return std::nullopt;
        }
        if (!S_ISLNK(status.st_mode))
            return Target{path, status};

        std::array<char, PATH_MAX> buffer{};
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
            return std::nullopt;
        const std::string link(buffer.data(), static_cast<std::size_t>(length));
        path = link.front() == '/' ? link : joinPath(directoryOf(path), link);
    }
    return std::nullopt;  // a loop of links
}

std::string randomSuffix()
{
    static std::mt19937_64 engine{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::uint64_t bits = engine();
    std::string suffix;
    for (int i = 0; i < 12; ++i, bits >>= 4)
        suffix += kDigits[bits & 0xF];
    return suffix;
}

// A new file next to the target, with its descriptor. The name is short and
// fixed in form, so it fits wherever the target's own name does.
std::pair<int, std::string> createTemporary(const std::string& directory, std::string_view typedPath)
{
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::string name = joinPath(directory, ".sizematch-" + randomSuffix() + ".tmp");
        // 0666: the umask then gives the mode any newly created file gets.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return {fd, std::move(name)};
        if (errno != EEXIST)
            failCreate(typedPath);
    }
    failCreate(typedPath);
}

// The temporary file is removed again unless it was renamed into place.
class TemporaryFile {
public:
    TemporaryFile(const std::string& directory, std::string_view typedPath)
        : TemporaryFile(createTemporary(directory, typedPath))
    {
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (!m_name.empty())
            ::unlink(m_name.c_str());
    }

    FileDescriptor& file() { return m_file; }
    const std::string& name() const { return m_name; }
    // After the rename the name belongs to the target: nothing to remove.
    void release() { m_name.clear(); }

private:
    explicit TemporaryFile(std::pair<int, std::string> created)
        : m_file(created.first), m_name(std::move(created.second))
    {
    }
    FileDescriptor m_file;
    std::string m_name;
};

void writeThroughTemporary(const Target& target, std::span<const std::span<const std::uint8_t>> pieces,
                           std::string_view typedPath)
{
    const std::string directory = directoryOf(target.path);
    TemporaryFile temporary(directory, typedPath);

    if (target.status) {
        // The replacement keeps the earlier file's owner where we may set it
        // (root may, others mostly not; then the file becomes ours) and its mode.
        if (target.status->st_uid != ::geteuid() || target.status->st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored =
                ::fchown(temporary.file().get(), target.status->st_uid, target.status->st_gid);
        }
        if (::fchmod(temporary.file().get(), target.status->st_mode & 07777) != 0)
            failCreate(typedPath);
    }

    if (!writePieces(temporary.file().get(), pieces) || ::fsync(temporary.file().get()) != 0 ||
        temporary.file().close() != 0)
        failWrite();

    if (::rename(temporary.name().c_str(), target.path.c_str()) != 0)
        failCreate(typedPath);
    temporary.release();

    // Make the rename itself durable; the file is in place whatever this says.
    const int directoryFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd >= 0) {
        ::fsync(directoryFd);
        ::close(directoryFd);
    }
}

// A device or a pipe cannot be replaced by renaming; it takes the bytes as
// they come.
void writeDirectly(const Target& target, std::span<const std::span<const std::uint8_t>> pieces,
                   std::string_view typedPath)
{
    const bool pipe = S_ISFIFO(target.status->st_mode);
    // A pipe without a reader fails at once instead of blocking the window.
    const int flags = O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC | (pipe ? O_NONBLOCK : 0);
    FileDescriptor file(::open(target.path.c_str(), flags));
    if (file.get() < 0)
        failCreate(typedPath);
    if (pipe) {
        const int status = ::fcntl(file.get(), F_GETFL);
        if (status < 0 || ::fcntl(file.get(), F_SETFL, status & ~O_NONBLOCK) != 0)
            failCreate(typedPath);
    }
    if (!writePieces(file.get(), pieces) || file.close() != 0)
        failWrite();
}

// A file that no user may write is read-only even to root, who could
// otherwise write anything; the bits decide, not access(2) alone.
bool mayReplace(const Target& target)
{
    if ((target.status->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return ::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

void writeFileSafely(const std::string& path, std::span<const std::span<const std::uint8_t>> pieces,
                     std::string_view typedPath)
{
    // A NUL would silently cut the name short at the system call.
    if (path.empty() || path.find('\0') != std::string::npos)
        failCreate(typedPath);

    const std::optional<Target> target = resolveTarget(path);
    if (!target)
        failCreate(typedPath);

    if (target->status) {
        const mode_t type = target->status->st_mode & S_IFMT;
        if (type == S_IFDIR)
            failCreate(typedPath);
        if (type != S_IFREG) {
            writeDirectly(*target, pieces, typedPath);
            return;
        }
        if (!mayReplace(*target))
            failCreate(typedPath);
    }
    writeThroughTemporary(*target, pieces, typedPath);
}
