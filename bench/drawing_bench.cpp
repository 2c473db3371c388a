// The drawings and the rectangle primitive.
#include <cstdint>
#include <limits>

#include <benchmark/benchmark.h>

#include "bench_fields.h"
#include "stimulus/core/drawings.h"
#include "stimulus/core/panel.h"

namespace {

// One observer step at the largest size: surround, then square.
void BM_ComparisonRedraw255(benchmark::State& state)
{
    TImage panel;
    BenchFields fields(255);
    // One drawing before the timing starts keeps first-use work out of the loop, so each iteration
    // repaints a panel that was already drawn.
    drawComparisonStimulus(panel, fields);
    for (auto _ : state) {
        drawComparisonStimulus(panel, fields);
        benchmark::DoNotOptimize(panel.raster()->displayPixels());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComparisonRedraw255);

// The first trial's test drawing: raster creation, background, square and
// the conversion to 24 bits per pixel.
void BM_TestDrawingFirstTrial(benchmark::State& state)
{
    BenchFields fields(30);
    for (auto _ : state) {
        // A new panel for each iteration, so the first-use work is timed every time, and so is the
        // panel's destruction.
        TImage panel;
        DrawTestStimulus(panel, fields);
        benchmark::DoNotOptimize(panel.raster()->bits24().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TestDrawingFirstTrial);

// Shared body of the two benchmarks below: panel and brush are set up once, and only the Rectangle
// call with the same corners repeats.
void rectangle(benchmark::State& state, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    TImage panel;
    PanelCanvas& canvas = panel.Canvas();
    canvas.Brush.Color = RgbToColor(0, 0, 255);
    for (auto _ : state) {
        canvas.Rectangle(x1, y1, x2, y2);
        benchmark::DoNotOptimize(panel.raster()->displayPixels());
        benchmark::ClobberMemory();
    }
}

// From kMin to kMax is 4294967295, more than a signed 32-bit integer holds, so the width of that
// rectangle cannot be computed in std::int32_t.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

void BM_RectanglePanel(benchmark::State& state)
{
    rectangle(state, 0, 0, 400, 400);
}
BENCHMARK(BM_RectanglePanel);

void BM_RectangleInt32Extremes(benchmark::State& state)
{
    rectangle(state, kMin, kMin, kMax, kMax);
}
BENCHMARK(BM_RectangleInt32Extremes);

}  // namespace
