#pragma once
// What the file writer's tests share: child processes that act as root or as
// "nobody", a test directory of tiny files, a file system without unnamed
// files, and mount namespaces of a child's own.
#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "directory_snapshot.h"

namespace writer_test {

namespace fs = std::filesystem;

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNogroup = 65534;
inline constexpr gid_t kStaff = 50;
inline const std::string kNew = "new";
inline const std::string kEarlier = "earlier";

inline std::span<const std::uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline ino_t inodeOf(const std::string& path)
{
    struct stat status = {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// ---- child processes -------------------------------------------------------

// A child's exit status for "the test's own set-up failed in the child".
inline constexpr int kChildSetUpFailed = 90;

inline pid_t startChild(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    return pid;
}

// The child's exit code, or 128 + the signal that ended it.
inline int waitChild(pid_t pid)
{
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline int inChild(const std::function<int()>& body)
{
    return waitChild(startChild(body));
}

enum class User { Root, Nobody, NobodyInStaff };

// For good, in a child: the ids of "nobody", with the group "staff" besides
// where asked.
inline bool become(User user)
{
    if (user == User::Root)
        return true;
    std::vector<gid_t> groups;
    if (user == User::NobodyInStaff)
        groups.push_back(kStaff);
    return ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(kNogroup) == 0 && ::setuid(kNobody) == 0;
}

// A POSIX ACL as the kernel stores it in an extended attribute.
inline std::string acl(std::initializer_list<std::array<std::uint32_t, 3>> entries)  // tag, permissions, id
{
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);  // version
    for (const auto& [tag, permissions, id] : entries) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    }
    return bytes;
}
inline constexpr std::uint32_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
inline constexpr std::uint32_t kAnyone = 0xFFFFFFFF;
inline const std::string kAclForNobody = acl(
    {{kUserObj, 6, kAnyone}, {kUser, 6, kNobody}, {kGroupObj, 4, kAnyone}, {kMask, 6, kAnyone}, {kOther, 0, kAnyone}});

// ---- the test directory ----------------------------------------------------

class TestDirectory {
public:
    TestDirectory()
    {
        m_root = makeTemporaryDirectory("sizematch-writer");
        ::chmod(m_root.c_str(), 0755);  // nobody may look, not write
    }
    ~TestDirectory()
    {
        for (const auto& [name, flags] : m_flagged)
            changeFlags(at(name), flags, false);
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    TestDirectory(const TestDirectory&) = delete;
    TestDirectory& operator=(const TestDirectory&) = delete;

    const std::string& root() const { return m_root; }
    std::string at(const std::string& name) const { return m_root + "/" + name; }

    void file(const std::string& name, const std::string& content, mode_t mode, uid_t owner = 0, gid_t group = 0) const
    {
        std::ofstream(at(name), std::ios::binary) << content;
        own(name, mode, owner, group);
    }
    void directory(const std::string& name, mode_t mode, uid_t owner = 0, gid_t group = 0) const
    {
        fs::create_directory(at(name));
        own(name, mode, owner, group);
    }
    void symlink(const std::string& name, const std::string& text) const { fs::create_symlink(text, at(name)); }
    void hardlink(const std::string& existing, const std::string& name) const
    {
        fs::create_hard_link(at(existing), at(name));
    }
    void xattr(const std::string& name, const std::string& key, const std::string& value) const
    {
        if (::setxattr(at(name).c_str(), key.c_str(), value.data(), value.size(), 0) == 0)
            return;
        if (errno == ENOTSUP)
            m_unsupported = "the file system under " + m_root + " has no " + key;
        else if (errno == EPERM)
            m_unsupported = "this root may not set " + key + " (a container without the capability?)";
        else
            ADD_FAILURE() << "cannot set " << key << " on " << name << ": " << std::strerror(errno);
    }
    // Inode flags added as chattr adds them (FS_APPEND_FL …); taken off again at the end.
    void addFlags(const std::string& name, int flags) const
    {
        m_flagged.emplace_back(name, flags);
        if (!changeFlags(at(name), flags, true))
            m_unsupported = "cannot set the flags of " + name + " here: " + std::strerror(errno);
    }
    // Why the set-up could not be made here; empty when it could.
    const std::string& unsupported() const { return m_unsupported; }

private:
    void own(const std::string& name, mode_t mode, uid_t owner, gid_t group) const
    {
        if (::chown(at(name).c_str(), owner, group) != 0 || ::chmod(at(name).c_str(), mode) != 0)
            ADD_FAILURE() << "cannot set the owner and mode of " << name;
    }

    static bool changeFlags(const std::string& path, int flags, bool add)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        int current = 0;
        bool changed = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &current) == 0;
        current = add ? current | flags : current & ~flags;
        changed = changed && ::ioctl(fd, FS_IOC_SETFLAGS, &current) == 0;
        if (fd >= 0)
            ::close(fd);
        return changed;
    }

    std::string m_root;
    mutable std::string m_unsupported;
    mutable std::vector<std::pair<std::string, int>> m_flagged;
};

inline bool supportsUnnamedFiles(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

inline bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// ---- a file system without unnamed files -----------------------------------

// From now on, in this process, every open that asks for an unnamed file
// (O_TMPFILE) is refused with EOPNOTSUPP, as a file system without them
// (FUSE, NFS, vfat) refuses it. False where no filter could be set.
inline bool refuseUnnamedFiles()
{
#if defined(__x86_64__) || defined(__aarch64__)
#if defined(__x86_64__)
    constexpr std::uint32_t kArchitecture = AUDIT_ARCH_X86_64;
#else
    constexpr std::uint32_t kArchitecture = AUDIT_ARCH_AARCH64;
#endif
    // The flags are openat's third argument; their low half holds __O_TMPFILE.
    constexpr std::uint32_t kUnnamed = O_TMPFILE & ~O_DIRECTORY;
    static std::array<sock_filter, 9> filter{{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamed, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    }};
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
    return false;
#endif
}

// ---- mounts, in a mount namespace of a child's own -------------------------

// The child's own complaint, printed, and its exit code.
inline int complain(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    return 1;
}

inline constexpr int kNoMountNamespace = 77;

inline int inPrivateMounts(const std::function<int()>& body)
{
    return inChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return kNoMountNamespace;
        return body();
    });
}

}  // namespace writer_test
