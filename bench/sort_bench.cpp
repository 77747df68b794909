// Time per call of the Sort array command's work, beside the floor.
#include "demo/SortDemonstration.h"
#include "floor_sort.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RunSortDemonstration(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(RunSortDemonstration());
}
BENCHMARK(BM_RunSortDemonstration);

void BM_FloorSort(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FloorSortDemonstration());
}
BENCHMARK(BM_FloorSort);

} // namespace
