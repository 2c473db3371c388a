// BMP encoding of the test panel.
#include <benchmark/benchmark.h>

#include "bench_fields.h"
#include "export/bmp.h"
#include "stimulus/drawings.h"
#include "stimulus/panel.h"

namespace {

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

}  // namespace
