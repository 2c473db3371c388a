// Reading the longest accepted field texts.
#include <string>

#include <benchmark/benchmark.h>

#include "app/core/integer_text.h"

namespace {

void BM_readIntegerText(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        std::string_view view = text;
        // Passing the view through DoNotOptimize makes the compiler treat the text as unknown, so
        // it cannot work out the result once and reuse it on every iteration.
        benchmark::DoNotOptimize(view);
        benchmark::DoNotOptimize(readIntegerText(view));
    }
}
BENCHMARK_CAPTURE(BM_readIntegerText, decimal_max, std::string(" 2147483647"));
BENCHMARK_CAPTURE(BM_readIntegerText, hex_minus_one, std::string("$FFFFFFFF"));

}  // namespace
