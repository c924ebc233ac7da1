// The treemap of a folder with 10,000 rows, laid out for every paint and every hit test.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/squarify.h"

namespace {

// The names are kept beside the rows built from them, so the text lives as long as the rows do,
// even where a row only refers to it.
struct Rows {
    std::vector<std::string> names;
    std::vector<vesk::TreemapRow> rows;
};

// Sizes in list order (descending), with a long tail, as a folder list holds them.
Rows make_rows(std::size_t count) {
    Rows r;
    r.names.reserve(count);
    std::uint64_t s = 0x2545F4914F6CDD1DULL;
    std::vector<std::uint64_t> sizes;
    for (std::size_t i = 0; i < count; ++i) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        // The remainder is below 1,000,000,000 and the shift is 0 to 23 bits, which makes the long
        // tail: 800,000,000 shifted by 23 leaves 95, and a small remainder can end as 0.
        sizes.push_back((s % 1'000'000'000) >> (s % 24));
        r.names.push_back("file-" + std::to_string(i) + ".bin");
    }
    // Sorting through reverse iterators puts the largest first: 5, 9, 2 becomes 9, 5, 2. The names
    // don't move along, so "file-0.bin" gets the largest size.
    std::sort(sizes.rbegin(), sizes.rend());
    for (std::size_t i = 0; i < count; ++i) r.rows.push_back({r.names[i], sizes[i]});
    return r;
}

const vesk::Rect AREA{0, 0, 1600, 900};

void BM_LayoutTreemap(benchmark::State& state) {
    const Rows r = make_rows(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto cells = vesk::layout_treemap(r.rows, AREA);
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_LayoutTreemap)->Arg(10'000)->Unit(benchmark::kMicrosecond);

void BM_LayoutTreemapFromSource(benchmark::State& state) {
    const Rows r = make_rows(static_cast<std::size_t>(state.range(0)));
    // Fetches the same rows through a callback, one index at a time. It captures `r` by reference,
    // so `r` must outlive it.
    const vesk::TreemapRowSource source = [&](std::size_t i) { return r.rows[i]; };
    for (auto _ : state) {
        auto cells = vesk::layout_treemap(r.rows.size(), source, AREA);
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_LayoutTreemapFromSource)->Arg(10'000)->Unit(benchmark::kMicrosecond);

void BM_TreemapHitTest(benchmark::State& state) {
    const Rows r = make_rows(static_cast<std::size_t>(state.range(0)));
    std::int64_t x = 0;
    for (auto _ : state) {
        // 97 shares no factor with 1600, so the pointer visits all 1600 columns before one
        // repeats; 1552, for example, wraps to 49.
        x = (x + 97) % 1600;
        benchmark::DoNotOptimize(vesk::treemap_hit_test(r.rows, AREA, x, 450));
    }
}
BENCHMARK(BM_TreemapHitTest)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
