// roll_up and sort_children over a tree of 1,000,000 folders, as the scan's coordinator runs them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/scan_tree.h"
#include "random_tree.h"

namespace {

void BM_RollUpAndSortChildren(benchmark::State& state) {
    std::vector<vesk::Node> nodes = vesk::bench::random_folders(static_cast<std::size_t>(state.range(0)));
    // The child lists in creation order, kept because sort_children reorders them in place.
    // Without restoring them, rounds after the first would time sorting lists that are already
    // sorted.
    std::vector<std::vector<vesk::ChildId>> unsorted;
    unsorted.reserve(nodes.size());
    for (const vesk::Node& n : nodes) unsorted.push_back(n.children);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i].children = unsorted[i];
        state.ResumeTiming();
        // Runs before the sort because random_folders sets only own_size, while the sort needs the
        // rolled-up sizes.
        vesk::roll_up(nodes);
        vesk::sort_children(nodes);
        benchmark::DoNotOptimize(nodes[0].size);
    }
    // Counts one item per folder and round, so the reported rate is folders per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RollUpAndSortChildren)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_RollUp(benchmark::State& state) {
    std::vector<vesk::Node> nodes = vesk::bench::random_folders(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // Nothing is restored between rounds, so later passes run over nodes that already carry
        // totals.
        vesk::roll_up(nodes);
        benchmark::DoNotOptimize(nodes[0].size);
    }
}
BENCHMARK(BM_RollUp)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
