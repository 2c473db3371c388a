// Measures the experiment window against the floor program under one X
// server, the way a user meets them: each program is started as a plain
// process, Up and Down keys reach it through XTest, and the screen is read
// back with XShmGetImage until the comparison panel shows exactly the
// expected picture. The two programs take turns (A B A B ...), and a table
// of the ratios against their targets closes the run.
//
// Usage: window_probe --program PATH --floor PATH [--rounds N] [--keys N]
//                     [--seed N] [--floor-arg ARG] [--floor-name NAME]
//                     [--save-probe PATH --save-dir DIR] [--raw FILE]
// DISPLAY names the X server (24-bit, no window manager).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "comparison_outline.h"

// POSIX leaves this declaration to the program. Program hands it to posix_spawn, so the started
// programs inherit this environment, DISPLAY included.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The comparison panel on the screen: the client area at (4, 12), the panel
// at (512, 56) inside it.
constexpr int kPanelX = 4 + 512;
// With the x origin of 516 and this y origin of 68, the panel covers screen columns 516 to 915 and
// rows 68 to 467.
constexpr int kPanelY = 12 + 56;
constexpr int kPanelSide = 400;
// Both programs must start with this size: runTurn takes the first sight of its picture as the end
// of start-up and counts the key steps from it.
constexpr int kStartSize = 30;
// The sizes the latency run stays within, so that no step is clamped.
constexpr int kLowestSize = 10;
constexpr int kHighestSize = 245;

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The default comparison picture for a side, 0xRRGGBB per pixel, top row first.
std::vector<std::uint32_t> comparisonPicture(int side)
{
    // The top byte stays zero here, because the screen's pixels are masked to 24 bits before they
    // are compared.
    std::vector<std::uint32_t> picture(kPanelSide * kPanelSide, 0xFFFFFF);
    outlineComparisonPicture(side, [&picture](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                picture[static_cast<std::size_t>(y * kPanelSide + x)] = 0;
    });
    return picture;
}

// The X connection: screen read-back of the panel, damage events that say
// when to look again, and XTest keys.
class ScreenReader {
public:
    // Checks everything the probe relies on before any program is started: the three extensions,
    // 24-bit depth and 32-bit pixels. The order of the shared-memory steps matters, as each one
    // uses the result of the one before.
    ScreenReader()
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            throw std::runtime_error("cannot open the X display (DISPLAY unset?)");
        m_root = DefaultRootWindow(m_display);
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XShmQueryExtension(m_display))
            throw std::runtime_error("the X server has no MIT-SHM");
        if (!XTestQueryExtension(m_display, &event, &error, &major, &minor))
            throw std::runtime_error("the X server has no XTEST");
        if (!XDamageQueryExtension(m_display, &m_damageEvent, &error))
            throw std::runtime_error("the X server has no DAMAGE");
        const int screen = DefaultScreen(m_display);
        if (DefaultDepth(m_display, screen) != 24)
            throw std::runtime_error("the X server is not 24 bits deep");
        // This call makes only the description of the image. Its pixel memory is the segment
        // created below, whose size follows from the bytes_per_line chosen here.
        m_image = XShmCreateImage(m_display, DefaultVisual(m_display, screen), 24, ZPixmap, nullptr, &m_segment,
                                  kPanelSide, kPanelSide);
        // The comparisons read each row as 32-bit words, so another pixel size could not be used.
        if (!m_image || m_image->bits_per_pixel != 32)
            throw std::runtime_error("cannot make a 32-bit shared image");
        m_segment.shmid =
            shmget(IPC_PRIVATE, static_cast<std::size_t>(m_image->bytes_per_line * m_image->height), IPC_CREAT | 0600);
        if (m_segment.shmid < 0)
            throw std::runtime_error("shmget failed");
        // The image and the segment record must hold the same address. The segment stays writable
        // for the server, since XShmGetImage has the server write the pixels into it.
        m_segment.shmaddr = m_image->data = static_cast<char*>(shmat(m_segment.shmid, nullptr, 0));
        m_segment.readOnly = False;
        XShmAttach(m_display, &m_segment);
        XSync(m_display, False);
        // The XSync above ensures that the server has handled the attach request. Marking the
        // segment for removal now lets the kernel free it once both sides have detached, even if
        // the probe is killed.
        shmctl(m_segment.shmid, IPC_RMID, nullptr);
        // Damage on the root window also reports drawing in the windows below it, so one object
        // serves every program started. Raw rectangles give an event per drawing operation with
        // its area, which waitForDamage compares with the panel.
        m_damage = XDamageCreate(m_display, m_root, XDamageReportRawRectangles);
        XSync(m_display, False);
    }

    // The server is told to detach before the memory is unmapped here. XDestroyImage frees only
    // the description of a shared image, so the segment needs its own shmdt.
    ~ScreenReader()
    {
        XDamageDestroy(m_display, m_damage);
        XShmDetach(m_display, &m_segment);
        XDestroyImage(m_image);
        shmdt(m_segment.shmaddr);
        XCloseDisplay(m_display);
    }

    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // Waits until the panel shows the picture; returns the time of the read
    // that first saw it, or nothing at the deadline.
    std::optional<Clock::time_point> waitFor(const std::vector<std::uint32_t>& picture, Clock::time_point deadline)
    {
        for (;;) {
            // The damage is cleared before the screen is read. A change that comes during or after
            // the read then raises an event that waitForDamage finds, rather than going unnoticed
            // until the next timeout.
            XDamageSubtract(m_display, m_damage, None, None);
            // Taken before the read, so that copying and comparing 160000 pixels is not counted in
            // the measured time.
            const Clock::time_point seen = Clock::now();
            if (shows(picture))
                return seen;
            // The deadline is looked at only after a read that did not match, so the panel is read
            // at least once even when the deadline has already passed.
            if (!waitForDamage(deadline))
                return std::nullopt;
        }
    }

    // Waits until the panel shows anything but the picture.
    bool waitForOther(const std::vector<std::uint32_t>& picture, Clock::time_point deadline)
    {
        for (;;) {
            XDamageSubtract(m_display, m_damage, None, None);
            // The reverse of the test in waitFor: a single differing pixel is enough. runTurn uses
            // it to be sure that the previous program's picture is gone.
            if (!shows(picture))
                return true;
            if (!waitForDamage(deadline))
                return false;
        }
    }

    // Waits until some client holds the keyboard focus.
    bool waitForFocus(Clock::time_point deadline)
    {
        // Asks the server every 2 ms. None, PointerRoot and the root window do not count, as they
        // mean that no program's window has taken the focus, and key events from XTest go to the
        // focus.
        for (;;) {
            Window focus = None;
            int revert = 0;
            XGetInputFocus(m_display, &focus, &revert);
            if (focus != None && focus != PointerRoot && focus != m_root)
                return true;
            if (Clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    void movePointerToPanel()
    {
        // The target is the panel's centre, (716, 268) on the screen. The -1 means the screen the
        // pointer is already on, and the last 0 means no delay.
        XTestFakeMotionEvent(m_display, -1, kPanelX + kPanelSide / 2, kPanelY + kPanelSide / 2, 0);
        XSync(m_display, False);
    }

    // Presses and releases the key in one request batch; returns the time
    // just before the press leaves.
    Clock::time_point tapKey(KeySym symbol)
    {
        // XTest takes key codes, not symbols. The lookup comes before the clock is read, so it is
        // not part of the latency.
        const KeyCode code = XKeysymToKeycode(m_display, symbol);
        const Clock::time_point sent = Clock::now();
        XTestFakeKeyEvent(m_display, code, True, 0);
        XTestFakeKeyEvent(m_display, code, False, 0);
        // XFlush sends both key events without waiting for an answer. XSync would add a round trip
        // to the server between the key and the first look at the screen.
        XFlush(m_display);
        return sent;
    }

    // Where the panel differs from the picture, for a failure's message.
    std::string describeDifference(const std::vector<std::uint32_t>& picture)
    {
        // Reads the screen afresh, so the result can differ from the read that failed: if the
        // picture has arrived in the meantime, the message says 0 pixels and "none".
        grab();
        int count = 0;
        std::string first = "none";
        for (int y = 0; y < kPanelSide; ++y)
            for (int x = 0; x < kPanelSide; ++x) {
                const std::uint32_t shown = pixel(x, y);
                const std::uint32_t wanted = picture[static_cast<std::size_t>(y * kPanelSide + x)];
                if (shown != wanted) {
                    // The count goes up for each differing pixel, but only the first one in row
                    // order is put into words.
                    if (count++ == 0) {
                        char text[96];
                        std::snprintf(text, sizeof text, "(%d, %d) shows %06x, wanted %06x", x, y, shown, wanted);
                        first = text;
                    }
                }
            }
        return std::to_string(count) + " pixels differ, first " + first;
    }

    // Whether the last read followed a damage event rather than the 5-ms safety net.
    bool lastWakeByDamage() const { return m_lastWakeByDamage; }

private:
    // Reads from the root window at the panel's place, so it gets what is on the screen there,
    // whichever program drew it. The call returns when the server has filled the shared segment.
    void grab() { XShmGetImage(m_display, m_root, m_image, kPanelX, kPanelY, AllPlanes); }

    // Rows are stepped by bytes_per_line, which the server's image format decides. The mask drops
    // the top byte, which carries no colour at a depth of 24.
    std::uint32_t pixel(int x, int y) const
    {
        const auto* row = reinterpret_cast<const std::uint32_t*>(m_image->data + y * m_image->bytes_per_line);
        return row[x] & 0xFFFFFFu;
    }

    // Demands an exact match of all pixels, so a half-drawn picture does not pass. It leaves at
    // the first difference, which makes most failed looks cheaper than a full comparison.
    bool shows(const std::vector<std::uint32_t>& picture)
    {
        grab();
        for (int y = 0; y < kPanelSide; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(m_image->data + y * m_image->bytes_per_line);
            const std::uint32_t* wanted = picture.data() + y * kPanelSide;
            for (int x = 0; x < kPanelSide; ++x)
                if ((row[x] & 0xFFFFFFu) != wanted[x])
                    return false;
        }
        return true;
    }

    // Sleeps until the panel changes, or 5 ms at most as a safety net; false
    // once the deadline has passed.
    bool waitForDamage(Clock::time_point deadline)
    {
        for (;;) {
            bool damaged = false;
            // Xlib may already have read events from the connection while it waited for a reply,
            // and poll would not report those, so the queue is emptied before sleeping. Emptying
            // it completely also lets one burst of drawing cause a single read.
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                // Only a change on the panel is worth a read: a read is a
                // 640-KB copy that would hold up the program's next drawing.
                if (event.type == m_damageEvent + XDamageNotify) {
                    const XRectangle& area = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
                    // True when the two rectangles share at least one pixel. An area with x 100
                    // and width 416 ends at 516, where the panel begins, and does not count; with
                    // width 417 it covers column 516 and does, if the rows meet too.
                    if (area.x < kPanelX + kPanelSide && area.x + area.width > kPanelX &&
                        area.y < kPanelY + kPanelSide && area.y + area.height > kPanelY)
                        damaged = true;
                }
            }
            if (damaged) {
                m_lastWakeByDamage = true;
                return true;
            }
            // Checked after the queue, so damage that has already arrived is still reported at the
            // deadline and the caller gets one more read.
            const auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero())
                return false;
            pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
            // Rounding up keeps the last wait from becoming 0 and spinning: 0.4 ms left gives a
            // wait of 1 ms, 3.2 ms gives 4, and 80 ms gives the limit of 5.
            const auto wait = std::min<long long>(5, std::chrono::ceil<std::chrono::milliseconds>(left).count());
            // A result of 0 is the timeout, which returns true so that the caller looks at the
            // screen again without an event. Otherwise the loop goes round and sorts the new
            // events, and those that miss the panel lead to another wait.
            if (poll(&connection, 1, static_cast<int>(wait)) == 0) {
                m_lastWakeByDamage = false;
                return true;
            }
        }
    }

    Display* m_display = nullptr;
    Window m_root = 0;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_segment{};
    // The server assigns the extension's event numbers when it starts, so XDamageNotify has to be
    // added to this base to recognise an event.
    int m_damageEvent = 0;
    Damage m_damage = 0;
    bool m_lastWakeByDamage = false;
};

// One started program; ended with SIGTERM when it goes out of scope.
class Program {
public:
    // The path, and one argument when it is not empty.
    Program(const std::string& path, const std::string& argument)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The output and error streams of the started program go to /dev/null, which keeps its
        // messages out of the results table.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // argv needs writable, zero-terminated strings, so both texts are copied. The copies must
        // live until posix_spawn has returned.
        std::vector<char> name(path.begin(), path.end());
        name.push_back('\0');
        std::vector<char> extra(argument.begin(), argument.end());
        extra.push_back('\0');
        // An empty argument leaves a null pointer in the second place, which ends the list there,
        // so the program gets no argument rather than an empty one.
        char* argv[] = {name.data(), argument.empty() ? nullptr : extra.data(), nullptr};
        // posix_spawn returns the error number itself instead of setting errno. The path is used
        // as given, without a search through PATH.
        const int failed = posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0)
            throw std::runtime_error("cannot start " + path + ": " + std::strerror(failed));
    }

    // Waits until the process has ended, so the two programs never run side by side and no zombie
    // is left. A program that ignored SIGTERM would hold up the probe here.
    ~Program()
    {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }

    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Peak resident memory in KiB (VmHWM).
    long peakMemoryKiB() const
    {
        // Needs a live process, so runTurn reads it before the Program object goes out of scope.
        // std::stol skips the blanks after the label and stops at the unit: "VmHWM:  51200 kB"
        // gives 51200.
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmHWM:", 0) == 0)
                return std::stol(line.substr(6));
        throw std::runtime_error("no VmHWM for process " + std::to_string(m_pid));
    }

    // With WNOHANG, waitpid returns 0 only while the child is still running. The child's process
    // id or an error both count as not running.
    bool running() const
    {
        int status = 0;
        return waitpid(m_pid, &status, WNOHANG) == 0;
    }

private:
    pid_t m_pid = 0;
};

// The measurements of one program over all counted rounds. startupMs and peakKiB grow by one value
// per turn; latencyMs, gapsMs and seenAfterTimeout grow together by one per key, and writeRaw
// relies on their equal lengths.
struct Figures {
    std::vector<double> startupMs;
    std::vector<double> latencyMs;
    std::vector<double> peakKiB;
    // Per key: the gap before it and whether it was seen only after the safety net.
    std::vector<int> gapsMs;
    std::vector<bool> seenAfterTimeout;
    int keysSeenAfterTimeout = 0;
};

// The command line's values with their defaults. program and floor have none and must be given; an
// empty saveProbe or raw leaves out that part of the output.
struct Options {
    std::string program;
    std::string floor;
    std::string floorArgument;
    std::string floorName = "floor";
    int rounds = 9;
    int keys = 200;
    unsigned seed = 1;
    std::string saveProbe;
    std::string saveDir;
    std::string raw;
};

// One turn of one program: start-up, keys, peak memory.
void runTurn(ScreenReader& screen, const std::string& path, const std::string& argument, const std::string& name,
             int keys, std::mt19937& random, Figures* figures)
{
    const std::vector<std::uint32_t> startPicture = comparisonPicture(kStartSize);
    // The window of the program before may stay on the screen for a moment after its process ends.
    // Without this wait its start picture could be taken for the new program's, giving a start-up
    // time near zero.
    if (!screen.waitForOther(startPicture, Clock::now() + std::chrono::seconds(5)))
        throw std::runtime_error("the screen still shows a start picture before " + name + " starts");

    // Taken before the process is created, so that loading the program and its libraries counts as
    // start-up.
    const Clock::time_point launched = Clock::now();
    Program program(path, argument);
    const auto shown = screen.waitFor(startPicture, launched + std::chrono::seconds(30));
    if (!shown)
        throw std::runtime_error(name + " did not show the start picture: " + screen.describeDifference(startPicture));
    // The warm-up turns pass a null pointer: they go through the same steps and checks but record
    // nothing.
    if (figures)
        figures->startupMs.push_back(milliseconds(*shown - launched));
    // The picture can be on the screen before the window has the focus, and a key sent in between
    // would not reach the program.
    if (!screen.waitForFocus(Clock::now() + std::chrono::seconds(5)))
        throw std::runtime_error(name + " did not take the keyboard focus");
    screen.movePointerToPanel();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // Both ends are included. The generator is shared by all turns, so each turn continues the
    // same random sequence and the program and the floor get different gaps and directions.
    std::uniform_int_distribution<int> gapMs(20, 100);
    std::bernoulli_distribution up(0.5);
    int side = kStartSize;
    for (int i = 0; i < keys; ++i) {
        const int gap = gapMs(random);
        std::this_thread::sleep_for(std::chrono::milliseconds(gap));
        bool stepUp = up(random);
        // The limits override the random direction: at 10 the next step goes up to 11, at 245 it
        // goes down to 244. The side therefore stays within 10 to 245.
        if (side <= kLowestSize)
            stepUp = true;
        if (side >= kHighestSize)
            stepUp = false;
        side += stepUp ? 1 : -1;
        // Built before the key is sent, so that this work is not timed. The outline for one side
        // always differs from that of the next, so the old picture cannot pass for the new one.
        const std::vector<std::uint32_t> picture = comparisonPicture(side);
        const Clock::time_point sent = screen.tapKey(stepUp ? XK_Up : XK_Down);
        const auto seen = screen.waitFor(picture, sent + std::chrono::seconds(5));
        if (!seen)
            throw std::runtime_error(name + " did not show side " + std::to_string(side) + " after key " +
                                     std::to_string(i + 1) + ": " + screen.describeDifference(picture));
        if (figures) {
            figures->latencyMs.push_back(milliseconds(*seen - sent));
            figures->gapsMs.push_back(gap);
            figures->seenAfterTimeout.push_back(!screen.lastWakeByDamage());
            if (!screen.lastWakeByDamage())
                ++figures->keysSeenAfterTimeout;
        }
    }
    // Comes before the memory is read, as an ended process has no peak figure left to read.
    if (!program.running())
        throw std::runtime_error(name + " ended during its turn");
    if (figures)
        figures->peakKiB.push_back(static_cast<double>(program.peakMemoryKiB()));
}

// Takes its own copy of the values, because it sorts them while writeRaw needs the order of
// measurement. An empty list gives 0.
double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank.
    const auto rank = static_cast<std::size_t>(std::max(1.0, std::ceil(q * static_cast<double>(values.size()))));
    // The rank counts from 1. With 200 values, the median is rank 100, at index 99, and the 95th
    // percentile is rank 190, at index 189; with 9 values, the median is rank 5, the middle one.
    return values[std::min(rank, values.size()) - 1];
}

void printRow(const char* measure, double program, double floorValue, const char* unit, double target)
{
    // The verdict uses the unrounded ratio, so 1.204 against a target of 1.2 is printed as 1.20
    // and still gives "no". A floor value of 0 also gives "no", as the division yields infinity or
    // NaN.
    const double ratio = program / floorValue;
    std::printf("| %s | %.2f %s | %.2f %s | %.2f | <= %.1f | %s |\n", measure, program, unit, floorValue, unit, ratio,
                target, ratio <= target ? "yes" : "no");
}

// The save probe prints "save <program us> <floor us> <count>" or "save unavailable ...".
void printSaveRow(const Options& options)
{
    if (options.saveProbe.empty())
        return;
    // popen runs this through the shell, where the leading assignment sets the variable for this
    // command alone and the quotes hold a path with blanks together.
    const std::string command = "QT_QPA_PLATFORM=offscreen '" + options.saveProbe + "' '" + options.saveDir + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run the save probe");
    char line[512] = {};
    std::string last;
    // Only lines that begin with "save " matter, and the last one wins, so other output of the
    // probe does no harm.
    while (std::fgets(line, sizeof line, pipe))
        if (std::strncmp(line, "save ", 5) == 0)
            last = line;
    // pclose waits for the probe to end. The "unavailable" answer comes with exit status 0 too, so
    // it passes this check and is handled below.
    const int status = pclose(pipe);
    if (status != 0 || last.empty())
        throw std::runtime_error("the save probe failed");
    std::istringstream words(last.substr(5));
    std::string first;
    words >> first;
    if (first.rfind("unavailable", 0) == 0) {
        std::printf("| saving (median) | not available in this build | | | <= 1.5 | |\n");
        return;
    }
    // The first word was read as text because it can be "unavailable"; here it is the program's
    // median in microseconds. printRow gets both times divided by 1000, as milliseconds.
    const double programUs = std::stod(first);
    double floorUs = 0;
    int count = 0;
    words >> floorUs >> count;
    printRow("saving (median)", programUs / 1000.0, floorUs / 1000.0, "ms", 1.5);
}

// Every measurement, one per line, for a closer look.
void writeRaw(const std::string& path, const Figures& program, const Figures& floorProgram)
{
    std::ofstream out(path);
    out << "program\tmeasure\tvalue\tgap_ms\tafter_timeout\n";
    // Start-up and memory rows leave the last two columns empty, so that every row has the five
    // columns of the heading.
    for (const auto& [name, figures] : {std::pair{"sizematch", &program}, std::pair{"floor", &floorProgram}}) {
        for (double ms : figures->startupMs)
            out << name << "\tstartup_ms\t" << ms << "\t\t\n";
        for (double kib : figures->peakKiB)
            out << name << "\tpeak_kib\t" << kib << "\t\t\n";
        for (std::size_t i = 0; i < figures->latencyMs.size(); ++i)
            out << name << "\tlatency_ms\t" << figures->latencyMs[i] << '\t' << figures->gapsMs[i] << '\t'
                << (figures->seenAfterTimeout[i] ? 1 : 0) << '\n';
    }
}

Options parseOptions(int argc, char** argv)
{
    Options options;
    // Each option takes exactly one value, so the arguments are read in pairs, and an option given
    // twice keeps its last value. A number that cannot be read makes std::stoi or std::stoul
    // throw, which main reports.
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            throw std::runtime_error("missing value after " + option);
        const std::string value = argv[++i];
        if (option == "--program")
            options.program = value;
        else if (option == "--floor")
            options.floor = value;
        else if (option == "--floor-arg")
            options.floorArgument = value;
        else if (option == "--floor-name")
            options.floorName = value;
        else if (option == "--rounds")
            options.rounds = std::stoi(value);
        else if (option == "--keys")
            options.keys = std::stoi(value);
        else if (option == "--seed")
            options.seed = static_cast<unsigned>(std::stoul(value));
        else if (option == "--save-probe")
            options.saveProbe = value;
        else if (option == "--raw")
            options.raw = value;
        else if (option == "--save-dir")
            options.saveDir = value;
        else
            throw std::runtime_error("unknown option " + option);
    }
    // At least as many keys as rounds means that no round is left without a key when main divides
    // them.
    if (options.program.empty() || options.floor.empty() || options.rounds < 1 || options.keys < options.rounds)
        throw std::runtime_error(
            "usage: window_probe --program PATH --floor PATH [--rounds N] [--keys N] [--seed N] "
            "[--floor-arg ARG] [--floor-name NAME] [--save-probe PATH --save-dir DIR] [--raw FILE]");
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const Options options = parseOptions(argc, argv);
        // Line buffering makes each row appear as soon as it is complete, even when the output
        // goes to a pipe or a file.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        ScreenReader screen;
        std::mt19937 random(options.seed);
        Figures program, floorProgram;

        // One turn each, not counted, so that both start from a warm file cache.
        runTurn(screen, options.program, {}, "the program", 1, random, nullptr);
        runTurn(screen, options.floor, options.floorArgument, "the floor", 1, random, nullptr);

        // Each round gets the difference of two rounded-down shares, so the total is exact. For
        // 200 keys in 9 rounds the shares end at 22, 44, 66, 88, 111, 133, 155, 177 and 200, which
        // makes 22 or 23 keys per round.
        for (int round = 0; round < options.rounds; ++round) {
            // The keys are spread evenly over the rounds.
            const int keys = options.keys * (round + 1) / options.rounds - options.keys * round / options.rounds;
            runTurn(screen, options.program, {}, "the program", keys, random, &program);
            runTurn(screen, options.floor, options.floorArgument, "the floor", keys, random, &floorProgram);
            std::fprintf(stderr, "round %d: start-up %.1f / %.1f ms, peak %.0f / %.0f KiB\n", round + 1,
                         program.startupMs.back(), floorProgram.startupMs.back(), program.peakKiB.back(),
                         floorProgram.peakKiB.back());
        }

        // Written before the table and the save probe, so the raw figures are kept even if the
        // probe fails and throws.
        if (!options.raw.empty())
            writeRaw(options.raw, program, floorProgram);

        std::printf("| measure | sizematch | %s | ratio | target | met |\n", options.floorName.c_str());
        std::printf("|---|---|---|---|---|---|\n");
        // Each ratio compares the two programs' own quantiles over all rounds; it is not a
        // quantile of ratios taken round by round.
        printRow("start-up (median)", quantile(program.startupMs, 0.5), quantile(floorProgram.startupMs, 0.5), "ms",
                 1.4);
        printRow("key to screen, median", quantile(program.latencyMs, 0.5), quantile(floorProgram.latencyMs, 0.5), "ms",
                 1.2);
        printRow("key to screen, 95th percentile", quantile(program.latencyMs, 0.95),
                 quantile(floorProgram.latencyMs, 0.95), "ms", 1.5);
        printRow("peak memory (VmHWM, median)", quantile(program.peakKiB, 0.5) / 1024.0,
                 quantile(floorProgram.peakKiB, 0.5) / 1024.0, "MiB", 1.2);
        // Comes after the other rows because it can throw; those are already printed by then.
        printSaveRow(options);
        std::printf("\n%d rounds (A B A B ...) after one warm-up turn each; %zu keys per program with gaps of "
                    "20-100 ms; %d + %d keys seen only after the 5-ms safety net rather than a damage event.\n",
                    options.rounds, program.latencyMs.size(), program.keysSeenAfterTimeout,
                    floorProgram.keysSeenAfterTimeout);
        return 0;
    } catch (const std::exception& error) {
        // An exception from a turn has already run the destructors on its way here, so the started
        // program has been ended and the X connection closed.
        std::fprintf(stderr, "window_probe: %s\n", error.what());
        return 1;
    }
}
