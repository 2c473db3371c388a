// Reading the longest accepted field texts.
#include <string>

#include <benchmark/benchmark.h>

#include "app/core/integer_text.h"

namespace {

// The text never changes, so the view is made opaque in each pass; otherwise the compiler could
// work out the result once and reuse it.
void BM_ReadIntegerText(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        std::string_view view = text;
        benchmark::DoNotOptimize(view);
        benchmark::DoNotOptimize(ReadIntegerText(view));
    }
}
BENCHMARK_CAPTURE(BM_ReadIntegerText, decimal_max, std::string(" 2147483647"));
BENCHMARK_CAPTURE(BM_ReadIntegerText, hex_minus_one, std::string("$FFFFFFFF"));

}  // namespace
