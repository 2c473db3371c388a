// Times the whole save of the test picture (Button3Click on the real window)
// against the floor of saving: 480054 bytes written with write, flushed with
// fsync and renamed into place, in the same directory. The two take turns.
//
// Usage: save_probe DIR   (QT_QPA_PLATFORM=offscreen)
// Prints "save <median program us> <median floor us> <turns>", or
// "save unavailable" when this build's Button3Click writes no picture.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/program/startup.h"
#include "app/qt/form1.h"
#include "shared/core/errors.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kBmpBytes = 480054;
constexpr int kTurns = 30;

double microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

void writeFloor(const std::string& path, const std::vector<char>& bytes)
{
    const std::string temporary = path + ".tmp";
    const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0)
        throw std::runtime_error("cannot create " + temporary);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(file, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            throw std::runtime_error("cannot write " + temporary);
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(file) != 0 || ::close(file) != 0)
        throw std::runtime_error("cannot flush " + temporary);
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot rename " + temporary);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_probe DIR\n");
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    std::filesystem::create_directories(directory);
    const std::string programPath = (directory / "program.bmp").string();
    const std::string floorPath = (directory / "floor.bmp").string();
    std::filesystem::remove(programPath);

    const ProgramStartup startup(argc, argv);
    TForm1 form;
    form.Edit3->setText(QString::fromStdString(programPath));
    const std::vector<char> bytes(kBmpBytes, '\x5a');

    std::vector<double> programUs, floorUs;
    try {
        for (int turn = 0; turn < kTurns; ++turn) {
            const Clock::time_point start = Clock::now();
            form.Button3Click(form.Button3);
            programUs.push_back(microseconds(Clock::now() - start));
            // Saving lands with another change; until then this build writes nothing.
            std::error_code missing;
            if (std::filesystem::file_size(programPath, missing) != kBmpBytes) {
                std::printf("save unavailable: Button3Click wrote no %zu-byte picture\n", kBmpBytes);
                return 0;
            }
            const Clock::time_point floorStart = Clock::now();
            writeFloor(floorPath, bytes);
            floorUs.push_back(microseconds(Clock::now() - floorStart));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "save_probe: %s\n", error.what());
        return 1;
    }
    const auto [programLow, programHigh] = std::minmax_element(programUs.begin(), programUs.end());
    const auto [floorLow, floorHigh] = std::minmax_element(floorUs.begin(), floorUs.end());
    std::fprintf(stderr, "save probe: program %.0f-%.0f us, floor %.0f-%.0f us\n", *programLow, *programHigh, *floorLow,
                 *floorHigh);
    std::printf("save %.1f %.1f %d\n", median(programUs), median(floorUs), kTurns);
    return 0;
}
