// The history of scans at 1,000,000 folders: making the snapshot of a finished tree (on the window's
// thread), saving it beside seven older ones (the most a save copies), loading the newest, and
// matching it to the new tree.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/history/changes.h"
#include "core/history/history_format.h"
#include "core/history/history_store.h"
#include "core/history/snapshot.h"
#include "random_tree.h"

namespace {

namespace fs = std::filesystem;

// A random tree as a scan leaves it, rooted at a path of its own.
vesk::ScanTree make_tree(std::size_t count) {
    vesk::ScanTree t;
    t.root_path = "/bench/history/root";
    t.nodes = vesk::bench::random_folders(count);
    t.nodes[0].set_name("root");
    vesk::roll_up(t.nodes);
    t.total_folders = count - 1;
    return t;
}

constexpr std::size_t FOLDERS = 1'000'000;

const vesk::ScanTree& tree() {
    static const vesk::ScanTree t = make_tree(FOLDERS);
    return t;
}

// A store folder holding seven snapshots of the tree, so that a save copies the most it ever does.
struct Store {
    fs::path dir;
    vesk::HistoryStore store;
    explicit Store(int snapshots)
        : dir(fs::temp_directory_path() / ("vesk-history-bench-" + std::to_string(std::random_device{}()))),
          store(dir.native()) {
        for (int i = 0; i < snapshots; ++i) (void)store.record(*vesk::snapshot_of(tree(), i));
    }
    ~Store() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_SnapshotOfTree(benchmark::State& state) {
    (void)tree();  // made once, outside the timing
    for (auto _ : state) benchmark::DoNotOptimize(vesk::snapshot_of(tree(), 1));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(FOLDERS));
}
BENCHMARK(BM_SnapshotOfTree)->Unit(benchmark::kMillisecond);

void BM_SaveBesideSevenOlder(benchmark::State& state) {
    const Store s(static_cast<int>(vesk::MAX_SNAPSHOTS) - 1);
    const vesk::Snapshot snap = *vesk::snapshot_of(tree(), 100);
    // Every save keeps the seven newest readable ones before it: each iteration copies seven.
    for (auto _ : state) {
        if (!s.store.record(snap).ok()) state.SkipWithError("the save failed");
    }
    state.counters["file_MB"] = static_cast<double>(fs::file_size(s.dir / vesk::history_file_name(snap.root_path))) / 1e6;
}
BENCHMARK(BM_SaveBesideSevenOlder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadNewest(benchmark::State& state) {
    const Store s(static_cast<int>(vesk::MAX_SNAPSHOTS));
    for (auto _ : state) {
        auto got = s.store.latest(tree().root_path);
        if (!got) state.SkipWithError("nothing loaded");
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_LoadNewest)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MatchToNewTree(benchmark::State& state) {
    const vesk::Snapshot before = *vesk::snapshot_of(tree(), 1);
    const vesk::Snapshot now = *vesk::snapshot_of(tree(), 2);
    for (auto _ : state) benchmark::DoNotOptimize(vesk::match_snapshots(before, now));
}
BENCHMARK(BM_MatchToNewTree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
