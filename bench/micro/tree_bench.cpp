// roll_up and sort_children over a tree of 1,000,000 folders, as the scan's coordinator runs them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/scan_tree.h"

namespace {

// A random tree (each folder's parent an earlier folder) with mixed-case and non-ASCII names, children
// in creation order as the scan leaves them.
std::vector<vesk::Node> make_tree(std::size_t count) {
    std::uint64_t s = 0x9e3779b97f4a7c15ULL;
    const auto next = [&] {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    };
    static const char* stems[] = {"Docs", "src", "caf\xc3\xa9", "\xc3\x9c" "ber", "data", "\xce\xa3igma", "photos"};
    std::vector<vesk::Node> nodes(count);
    for (std::size_t i = 0; i < count; ++i) {
        vesk::Node& n = nodes[i];
        n.set_name(std::string(stems[next() % 7]) + std::to_string(next() % 1000));
        n.own_size = (next() % 4 == 0) ? 0 : next() % 10'000'000;  // equal sizes (0) exercise the name rules
        n.file_count = next() % 30;
        if (i > 0) {
            // Parents biased toward recent folders, giving both deep chains and wide folders.
            const std::size_t parent = (next() % 2 == 0) ? next() % i : i - 1 - next() % std::min<std::size_t>(i, 50);
            n.set_parent(parent);
            nodes[parent].children.push_back(i);
        }
    }
    return nodes;
}

void BM_RollUpAndSortChildren(benchmark::State& state) {
    std::vector<vesk::Node> nodes = make_tree(static_cast<std::size_t>(state.range(0)));
    std::vector<std::vector<vesk::ChildId>> unsorted;
    unsorted.reserve(nodes.size());
    for (const vesk::Node& n : nodes) unsorted.push_back(n.children);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i].children = unsorted[i];
        state.ResumeTiming();
        vesk::roll_up(nodes);
        vesk::sort_children(nodes);
        benchmark::DoNotOptimize(nodes[0].size);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RollUpAndSortChildren)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_RollUp(benchmark::State& state) {
    std::vector<vesk::Node> nodes = make_tree(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        vesk::roll_up(nodes);
        benchmark::DoNotOptimize(nodes[0].size);
    }
}
BENCHMARK(BM_RollUp)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
