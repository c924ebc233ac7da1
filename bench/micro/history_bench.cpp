// The history of scans at 1,000,000 folders, step by step: the window's copy of a finished tree (on
// its thread), saving a snapshot beside seven older ones (a save writes only its own file), and
// comparing with the newest one as vesk-cli does it (the tree read in place, the file read as it is
// matched) and as the window does (its copy).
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

// A random tree as a scan leaves it, rooted at a path of its own: numbered as a scan numbers its
// folders, the sub-folders of a folder one after another (here breadth first).
vesk::ScanTree make_tree(std::size_t count) {
    std::vector<vesk::Node> random = vesk::bench::random_folders(count);
    random[0].set_name("root");
    vesk::ScanTree t;
    t.root_path = "/bench/history/root";
    t.nodes.reserve(count);
    t.nodes.emplace_back(std::nullopt, "root");
    std::vector<std::size_t> from{0};  // the random folder each new one is
    for (std::size_t at = 0; at < from.size(); ++at) {
        const vesk::Node& r = random[from[at]];
        t.nodes[at].own_size = r.own_size;
        t.nodes[at].file_count = r.file_count;
        for (const vesk::ChildId c : r.children) {
            from.push_back(c);
            vesk::append_folder(t.nodes, at, random[c].name());
        }
    }
    vesk::roll_up(t.nodes);
    t.total_folders = count - 1;
    return t;
}

constexpr std::size_t FOLDERS = 1'000'000;

const vesk::ScanTree& tree() {
    static const vesk::ScanTree t = make_tree(FOLDERS);
    return t;
}

vesk::TreeSource source(std::int64_t at) {
    return vesk::TreeSource(tree(), tree().root_path, at);
}

// A store folder holding `snapshots` snapshots of the tree.
struct Store {
    fs::path dir;
    vesk::HistoryStore store;
    explicit Store(int snapshots)
        : dir(fs::temp_directory_path() / ("vesk-history-bench-" + std::to_string(std::random_device{}()))),
          store(dir.native()) {
        for (int i = 0; i < snapshots; ++i) (void)store.record(source(i));
    }
    ~Store() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::uint64_t bytes() const {
        std::uint64_t total = 0;
        for (const auto& e : fs::directory_iterator(dir)) total += e.file_size();
        return total;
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
    std::int64_t at = 100;
    // Every save writes one file and drops the oldest of the root: the store stays at eight.
    for (auto _ : state) {
        if (!s.store.record(source(++at)).ok()) state.SkipWithError("the save failed");
    }
    state.counters["store_MB"] = static_cast<double>(s.bytes()) / 1e6;
    state.counters["file_MB"] = static_cast<double>(vesk::encode_snapshot(source(1)).size()) / 1e6;
}
BENCHMARK(BM_SaveBesideSevenOlder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CompareWithNewestInPlace(benchmark::State& state) {
    const Store s(static_cast<int>(vesk::MAX_SNAPSHOTS));
    const vesk::TreeSource now = source(1000);
    for (auto _ : state) {
        auto got = s.store.compare(now);
        if (!got) state.SkipWithError("nothing compared");
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_CompareWithNewestInPlace)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CompareWithNewestFromTheWindowsCopy(benchmark::State& state) {
    const Store s(static_cast<int>(vesk::MAX_SNAPSHOTS));
    const vesk::Snapshot now = *vesk::snapshot_of(tree(), 1000);
    for (auto _ : state) {
        auto got = s.store.compare(now);
        if (!got) state.SkipWithError("nothing compared");
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_CompareWithNewestFromTheWindowsCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MatchHeldSnapshots(benchmark::State& state) {
    const vesk::Snapshot before = *vesk::snapshot_of(tree(), 1);
    const vesk::TreeSource now = source(2);
    for (auto _ : state) benchmark::DoNotOptimize(vesk::match_snapshots(before, now));
}
BENCHMARK(BM_MatchHeldSnapshots)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
