// A FUSE file system for the saving tests: the files of a backing directory,
// through libfuse's high-level library (as the USB sticks' NTFS and exFAT
// drivers and bindfs use it, moving an open file aside before a rename over
// its name), with faults named on the command line:
//   rename=EIO    every rename fails with EIO, but the library's own that
//                 moves an open file aside (to .fuse_hidden*)
//   rename=exit   the daemon dies at such a rename, after the library moved
//                 the open file aside, as a pulled stick's does
//   fsync=EIO     every fsync fails with EIO
//   write=EIO     every write fails with EIO
//   open=EAGAIN   every open of an existing file for writing answers EAGAIN
// and settings:
//   log=PATH      a line in PATH for every fault answered
//   armed-by-signal  no fault until the daemon gets SIGUSR1
// It has no fallocate, as those drivers have none.
//
// Usage: fault_fs BACKING MOUNTPOINT [FAULT...]   (runs in the foreground)
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

std::string g_backing;
std::set<std::string> g_faults;
std::string g_log;
volatile std::sig_atomic_t g_armed = 1;

extern "C" void arm(int)
{
    g_armed = 1;
}

bool fault(const char* name)
{
    if (g_armed == 0 || g_faults.count(name) == 0)
        return false;
    if (!g_log.empty())
        if (FILE* log = std::fopen(g_log.c_str(), "a")) {
            std::fprintf(log, "%s\n", name);
            std::fclose(log);
        }
    return true;
}

std::string real(const char* path)
{
    return g_backing + path;
}

int result(int returned)
{
    return returned < 0 ? -errno : 0;
}

int fsGetattr(const char* path, struct stat* status, fuse_file_info* info)
{
    if (info != nullptr)
        return result(::fstat(static_cast<int>(info->fh), status));
    return result(::lstat(real(path).c_str(), status));
}

int fsReadlink(const char* path, char* buffer, size_t size)
{
    const ssize_t length = ::readlink(real(path).c_str(), buffer, size - 1);
    if (length < 0)
        return -errno;
    buffer[length] = '\0';
    return 0;
}

int fsMkdir(const char* path, mode_t mode)
{
    return result(::mkdir(real(path).c_str(), mode));
}

int fsUnlink(const char* path)
{
    return result(::unlink(real(path).c_str()));
}

int fsRmdir(const char* path)
{
    return result(::rmdir(real(path).c_str()));
}

int fsSymlink(const char* target, const char* path)
{
    return result(::symlink(target, real(path).c_str()));
}

int fsRename(const char* from, const char* to, unsigned int flags)
{
    if (flags != 0)
        return -EINVAL;
    const bool asideByTheLibrary = std::strstr(to, "/.fuse_hidden") == to;
    if (!asideByTheLibrary && fault("rename=exit"))
        ::_exit(0);
    if (!asideByTheLibrary && fault("rename=EIO"))
        return -EIO;
    return result(::rename(real(from).c_str(), real(to).c_str()));
}

int fsLink(const char* from, const char* to)
{
    return result(::link(real(from).c_str(), real(to).c_str()));
}

int fsChmod(const char* path, mode_t mode, fuse_file_info*)
{
    return result(::chmod(real(path).c_str(), mode));
}

int fsChown(const char* path, uid_t owner, gid_t group, fuse_file_info*)
{
    return result(::lchown(real(path).c_str(), owner, group));
}

int fsTruncate(const char* path, off_t size, fuse_file_info* info)
{
    if (info != nullptr)
        return result(::ftruncate(static_cast<int>(info->fh), size));
    return result(::truncate(real(path).c_str(), size));
}

int openReal(const char* path, fuse_file_info* info, bool creating, mode_t mode)
{
    if (fault("open=EAGAIN") && !creating && (info->flags & O_ACCMODE) != O_RDONLY)
        return -EAGAIN;
    const int fd = ::open(real(path).c_str(), info->flags & ~O_NONBLOCK, mode);
    if (fd < 0)
        return -errno;
    info->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

int fsOpen(const char* path, fuse_file_info* info)
{
    return openReal(path, info, false, 0);
}

int fsCreate(const char* path, mode_t mode, fuse_file_info* info)
{
    return openReal(path, info, true, mode);
}

int fsRead(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* info)
{
    const ssize_t got = ::pread(static_cast<int>(info->fh), buffer, size, offset);
    return got < 0 ? -errno : static_cast<int>(got);
}

int fsWrite(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* info)
{
    if (fault("write=EIO"))
        return -EIO;
    const ssize_t written = ::pwrite(static_cast<int>(info->fh), buffer, size, offset);
    return written < 0 ? -errno : static_cast<int>(written);
}

int fsStatfs(const char*, struct statvfs* info)
{
    return result(::statvfs(g_backing.c_str(), info));
}

int fsRelease(const char*, fuse_file_info* info)
{
    ::close(static_cast<int>(info->fh));
    return 0;
}

int fsFsync(const char*, int dataOnly, fuse_file_info* info)
{
    if (fault("fsync=EIO"))
        return -EIO;
    const int fd = static_cast<int>(info->fh);
    return result(dataOnly != 0 ? ::fdatasync(fd) : ::fsync(fd));
}

int fsSetxattr(const char* path, const char* name, const char* value, size_t size, int flags)
{
    return result(::lsetxattr(real(path).c_str(), name, value, size, flags));
}

int fsGetxattr(const char* path, const char* name, char* value, size_t size)
{
    const ssize_t got = ::lgetxattr(real(path).c_str(), name, value, size);
    return got < 0 ? -errno : static_cast<int>(got);
}

int fsListxattr(const char* path, char* list, size_t size)
{
    const ssize_t got = ::llistxattr(real(path).c_str(), list, size);
    return got < 0 ? -errno : static_cast<int>(got);
}

int fsRemovexattr(const char* path, const char* name)
{
    return result(::lremovexattr(real(path).c_str(), name));
}

int fsReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    DIR* directory = ::opendir(real(path).c_str());
    if (directory == nullptr)
        return -errno;
    while (const dirent* entry = ::readdir(directory))
        fill(buffer, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    ::closedir(directory);
    return 0;
}

int fsUtimens(const char* path, const timespec times[2], fuse_file_info*)
{
    return result(::utimensat(AT_FDCWD, real(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: fault_fs BACKING MOUNTPOINT [FAULT...]\n");
        return 2;
    }
    g_backing = argv[1];
    for (int i = 3; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("log=", 0) == 0) {
            g_log = argument.substr(4);
        } else if (argument == "armed-by-signal") {
            g_armed = 0;
            std::signal(SIGUSR1, arm);
        } else {
            g_faults.insert(argument);
        }
    }

    fuse_operations operations = {};
    operations.getattr = fsGetattr;
    operations.readlink = fsReadlink;
    operations.mkdir = fsMkdir;
    operations.unlink = fsUnlink;
    operations.rmdir = fsRmdir;
    operations.symlink = fsSymlink;
    operations.rename = fsRename;
    operations.link = fsLink;
    operations.chmod = fsChmod;
    operations.chown = fsChown;
    operations.truncate = fsTruncate;
    operations.open = fsOpen;
    operations.read = fsRead;
    operations.write = fsWrite;
    operations.statfs = fsStatfs;
    operations.release = fsRelease;
    operations.fsync = fsFsync;
    operations.setxattr = fsSetxattr;
    operations.getxattr = fsGetxattr;
    operations.listxattr = fsListxattr;
    operations.removexattr = fsRemovexattr;
    operations.readdir = fsReaddir;
    operations.create = fsCreate;
    operations.utimens = fsUtimens;

    std::string program = argv[0];
    std::string foreground = "-f";
    std::string single = "-s";
    std::string options = "-odefault_permissions,fsname=fault_fs";
    std::vector<char*> arguments{program.data(), foreground.data(), single.data(), options.data(), argv[2]};
    return fuse_main(static_cast<int>(arguments.size()), arguments.data(), &operations, nullptr);
}
