#include "calc/bmi.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>

namespace
{

void CalcBmiMetric(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcBmi(true, u"180", u"", u"75", u""));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CalcBmiMetric);

void CalcBmiUsStandard(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcBmi(false, u"6", u"0", u"200", u"8"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CalcBmiUsStandard);

// A number padded with leading zeros to the length asked for: the reader must
// stay linear in the length of the text.
void IsNumericTextOfLength(benchmark::State &state)
{
    const auto length = static_cast<std::size_t>(state.range(0));
    const std::u16string tail = u"180.5";
    const std::u16string text = std::u16string(length - tail.size(), u'0') + tail;
    for (auto _ : state)
        benchmark::DoNotOptimize(IsNumericText(text));
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(length));
}
BENCHMARK(IsNumericTextOfLength)->Arg(5)->Arg(10'000)->Arg(100'000);

} // namespace
