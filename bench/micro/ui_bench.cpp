// The window's per-event work on a large Results view: the layout and hit test of every mouse move,
// the list sort of a folder with 100,000 files, and the tree rows at their 100,000-row cap.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/app_state.h"
#include "ui/folder_views.h"
#include "ui/hit_test.h"
#include "ui/layout.h"

namespace {

std::uint64_t next(std::uint64_t& s) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
}

std::vector<vesk::ui::ListRow> make_list_rows(std::size_t count) {
    std::uint64_t s = 0x853c49e6748fea9bULL;
    static const char* stems[] = {"IMG_", "report-", "caf\xc3\xa9-", "\xc3\x9c" "bung", "Data", "notes"};
    std::vector<vesk::ui::ListRow> rows(count);
    for (std::size_t i = 0; i < count; ++i) {
        vesk::ui::ListRow& r = rows[i];
        r.name = std::string(stems[next(s) % 6]) + std::to_string(next(s) % 100000) + ".bin";
        r.path = vesk::path_from_text("/data/big/" + r.name);
        r.size = (next(s) % 8 == 0) ? 4096 : next(s) % 50'000'000;  // many equal sizes: ties by name
        r.percent = static_cast<double>(r.size) / 5e10 * 100;
    }
    return rows;
}

// A tree of `count` folders, every one expanded, so the rows stop at the cap.
vesk::ui::AppState make_results_state(std::size_t folders, std::size_t list_rows) {
    vesk::ui::AppState st = vesk::ui::make_app_state(96, false, std::string("Local Disk (C:)"));
    std::uint64_t s = 0x9e3779b97f4a7c15ULL;
    vesk::ScanTree tree;
    tree.nodes.resize(folders);
    tree.nodes[0].name = "root";
    for (std::size_t i = 1; i < folders; ++i) {
        const std::size_t parent = next(s) % i;
        tree.nodes[i].parent = parent;
        tree.nodes[i].name = "folder" + std::to_string(i);
        tree.nodes[i].own_size = next(s) % 1'000'000;
        tree.nodes[parent].children.push_back(i);
    }
    vesk::roll_up(tree.nodes);
    vesk::sort_children(tree.nodes);
    tree.total_folders = folders - 1;
    st.tree = std::move(tree);
    st.mode = vesk::ui::ViewMode::Results;
    st.client_width = 1600;
    st.client_height = 900;
    for (std::size_t i = 0; i < folders; ++i) st.expanded.insert(i);
    st.list_rows = make_list_rows(list_rows);
    return st;
}

void BM_SortListRows(benchmark::State& state) {
    const std::vector<vesk::ui::ListRow> rows = make_list_rows(static_cast<std::size_t>(state.range(0)));
    const auto column = static_cast<vesk::ui::ListColumn>(state.range(1));
    std::vector<vesk::ui::ListRow> work;
    for (auto _ : state) {
        state.PauseTiming();
        work = rows;
        state.ResumeTiming();
        vesk::ui::sort_list_rows(work, column, column != vesk::ui::ListColumn::Name);
        benchmark::DoNotOptimize(work.data());
    }
}
// Column 1 (Size, descending, the default) and column 0 (Name, ascending, the string comparison).
BENCHMARK(BM_SortListRows)->Args({100'000, 1})->Args({100'000, 0})->Unit(benchmark::kMillisecond);

void BM_RebuildTreeRowsAtTheCap(benchmark::State& state) {
    vesk::ui::AppState st = make_results_state(150'000, 0);
    for (auto _ : state) {
        vesk::ui::rebuild_tree_rows(st);
        benchmark::DoNotOptimize(st.tree_rows.data());
    }
    state.counters["rows"] = static_cast<double>(st.tree_rows.size());
}
BENCHMARK(BM_RebuildTreeRowsAtTheCap)->Unit(benchmark::kMillisecond);

void BM_ComputeLayoutAndHitTest(benchmark::State& state) {
    const vesk::ui::AppState st = make_results_state(1000, 10'000);
    std::int64_t x = 0;
    for (auto _ : state) {
        x = (x + 37) % 1600;
        const vesk::ui::Layout layout = vesk::ui::compute_layout(st, 1600, 900);
        benchmark::DoNotOptimize(vesk::ui::hit_test(st, layout, x, (x * 7) % 900));
    }
}
BENCHMARK(BM_ComputeLayoutAndHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
