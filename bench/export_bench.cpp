// Saving the test panel: its BMP encoding, and the whole save as the button
// runs it, beside its floor (the same bytes written, flushed and renamed
// over a file by the plainest code). Saves go to a fresh directory under
// $TMPDIR (or /tmp); each replaces the file the one before wrote.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_fields.h"
#include "export/core/bmp.h"
#include "export/core/save_file.h"
#include "stimulus/core/drawings.h"
#include "stimulus/core/panel.h"

namespace {

class ScratchDirectory {
public:
    ScratchDirectory()
    {
        const char* base = std::getenv("TMPDIR");
        m_path = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/sizematch-bench-XXXXXX";
        if (::mkdtemp(m_path.data()) == nullptr)
            m_path.clear();
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    std::string at(const char* name) const { return m_path + "/" + name; }
    bool ok() const { return !m_path.empty(); }

private:
    std::string m_path;
};

void BM_EncodeTestPanel(benchmark::State& state)
{
    TImage panel;
    BenchFields fields(30);
    DrawTestStimulus(panel, fields);
    for (auto _ : state) {
        auto file = encodeBmp(*panel.raster());
        benchmark::DoNotOptimize(file.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EncodeTestPanel);

// Encoding, opening, the unnamed temporary file, attributes, flush, rename.
void BM_SaveTestPanel(benchmark::State& state)
{
    TImage panel;
    BenchFields fields(30);
    DrawTestStimulus(panel, fields);
    const ScratchDirectory directory;
    if (!directory.ok()) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const std::string path = directory.at("stimulus.bmp");
    saveBmpFile(*panel.raster(), path, {});
    for (auto _ : state)
        saveBmpFile(*panel.raster(), path, {});
}
BENCHMARK(BM_SaveTestPanel)->UseRealTime();

// The floor of a save that never loses the earlier file: write the bytes to
// a temporary file, flush it, rename it over the target.
void BM_FloorWriteFsyncRename(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes(480054, 0x5A);
    const ScratchDirectory directory;
    const std::string temporary = directory.at("temporary");
    const std::string target = directory.at("stimulus.bmp");
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool done = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                          ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!done || ::rename(temporary.c_str(), target.c_str()) != 0) {
            state.SkipWithError("the floor's save failed");
            return;
        }
    }
}
BENCHMARK(BM_FloorWriteFsyncRename)->UseRealTime();

}  // namespace
