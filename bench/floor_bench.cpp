// Floors: the cheapest possible work on the same amount of memory as the
// measured operations, taken in the same run so that ratios are comparable.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// Every word of a 400 x 400 display raster.
void BM_FloorFillRaster(benchmark::State& state)
{
    std::vector<std::uint32_t> words(400 * 400);
    std::uint32_t value = 0xFFFFFFFFu;
    for (auto _ : state) {
        std::fill(words.begin(), words.end(), value);
        benchmark::DoNotOptimize(words.data());
        benchmark::ClobberMemory();
        value ^= 0x00FFFFFFu;
    }
}
BENCHMARK(BM_FloorFillRaster);

// The bytes of the saved test panel's file.
void BM_FloorCopyBmpFile(benchmark::State& state)
{
    const std::vector<std::uint8_t> source(480054, 0x5A);
    std::vector<std::uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FloorCopyBmpFile);

}  // namespace
