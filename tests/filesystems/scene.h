#pragma once
// What the file-system cases share: commands run quietly, images on loop
// devices, FUSE daemons, and a scene that undoes its mounts in reverse.
// Everything runs in a mount namespace of the test program's own, so that a
// mount left by a failed case goes with the program.
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace filesystem_test {

namespace fs = std::filesystem;

inline constexpr std::uint64_t kFuseMagic = 0x65735546;

// The exit code of a shell command, its output thrown away.
inline int run(const std::string& command)
{
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first line a shell command prints.
inline std::string firstLine(const std::string& command)
{
    std::string line;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        if (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            line = buffer;
        ::pclose(pipe);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

inline bool haveProgram(const std::string& name)
{
    for (const char* directory : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"})
        if (::access((std::string(directory) + "/" + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

inline std::optional<std::uint64_t> fileSystemMagic(const std::string& path)
{
    struct statfs info = {};
    if (::statfs(path.c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.f_type);
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::set<std::string> namesIn(const std::string& directory)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error))
        names.insert(entry.path().filename().string());
    return names;
}

// Mounts made for one case, undone in reverse when it ends. A set-up that
// cannot be made here says why in skipReason(); one that should have worked
// and did not says so in failure().
class Scene {
public:
    explicit Scene(std::string root) : m_root(std::move(root)) {}
    ~Scene()
    {
        for (auto undo = m_undo.rbegin(); undo != m_undo.rend(); ++undo)
            (*undo)();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string at(const std::string& name) const { return m_root + "/" + name; }
    void directory(const std::string& name) const { fs::create_directories(at(name)); }

    // A sparse image of size bytes.
    std::string image(const std::string& name, std::uintmax_t size) const
    {
        const std::string path = at(name);
        std::ofstream(path).close();
        fs::resize_file(path, size);
        return path;
    }

    // The image on a free loop device; empty where there is none.
    std::string loopDevice(const std::string& image)
    {
        const std::string device = firstLine("losetup --find --show " + image);
        if (device.empty()) {
            skip("no loop device here");
            return {};
        }
        m_undo.push_back([device] { run("losetup -d " + device); });
        return device;
    }

    // Runs a mount command; the mount point must then hold a file system of
    // the given magic. Unmounted (lazily) when the case ends.
    bool mountBy(const std::string& command, const std::string& point, std::optional<std::uint64_t> magic)
    {
        if (run(command) != 0) {
            fail("the command failed: " + command);
            return false;
        }
        m_undo.push_back([point] { ::umount2(point.c_str(), MNT_DETACH); });
        return waitForMount(point, magic, command);
    }

    // A daemon started in the foreground; it must mount a FUSE file system
    // at point. Unmounted and ended when the case ends. Its process id, or 0.
    pid_t startDaemon(const std::vector<std::string>& arguments, const std::string& point)
    {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        m_undo.push_back([pid, point] {
            ::umount2(point.c_str(), MNT_DETACH);
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        });
        return waitForMount(point, kFuseMagic, arguments.front()) ? pid : 0;
    }

    void skip(const std::string& reason)
    {
        if (m_skip.empty())
            m_skip = reason;
    }
    void fail(const std::string& what)
    {
        if (m_failure.empty())
            m_failure = what;
    }
    const std::string& skipReason() const { return m_skip; }
    const std::string& failure() const { return m_failure; }

private:
    bool waitForMount(const std::string& point, std::optional<std::uint64_t> magic, const std::string& what)
    {
        const auto parent = fileSystemMagic(fs::path(point).parent_path().string());
        for (int waited = 0; waited < 500; ++waited) {
            const auto now = fileSystemMagic(point);
            if (now && (magic ? *now == *magic : now != parent))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        fail("nothing was mounted at " + point + " within 10 s by " + what);
        return false;
    }

    std::string m_root;
    std::vector<std::function<void()>> m_undo;
    std::string m_skip;
    std::string m_failure;
};

// Fills the file system under directory: a filler file grows until the file
// system refuses it, then gives back keep bytes. False where it never filled.
inline bool fillLeaving(const std::string& directory, std::uintmax_t keep)
{
    const std::string path = directory + "/filler";
    FILE* filler = std::fopen(path.c_str(), "wb");
    if (filler == nullptr)
        return false;
    std::setvbuf(filler, nullptr, _IONBF, 0);
    const std::string block(4096, 'f');
    std::uintmax_t written = 0;
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size())
        written += block.size();
    std::fclose(filler);
    ::sync();
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size < keep)
        return false;
    fs::resize_file(path, size - keep, error);
    ::sync();
    return !error && written > 0;
}

// Fills the file system under directory until statvfs says at most free
// bytes are left for us; where it refuses earlier, it is full. For file
// systems (btrfs) that cannot cut a file when they are full.
inline bool fillUntilFree(const std::string& directory, std::uintmax_t free)
{
    const auto available = [&directory] {
        struct statvfs info = {};
        ::statvfs(directory.c_str(), &info);
        return static_cast<std::uintmax_t>(info.f_bavail) * info.f_frsize;
    };
    FILE* filler = std::fopen((directory + "/filler").c_str(), "wb");
    if (filler == nullptr)
        return false;
    std::setvbuf(filler, nullptr, _IONBF, 0);
    const std::string block(4096, 'f');
    bool wrote = false;
    while (available() > free + block.size()) {
        if (std::fwrite(block.data(), 1, block.size(), filler) != block.size())
            break;
        wrote = true;
        if (available() <= free + (16u << 20))
            ::fsync(::fileno(filler));  // the figure follows the disk only once the blocks are allocated
    }
    std::fclose(filler);
    ::sync();
    return wrote;
}

}  // namespace filesystem_test
