// The window's per-event work on a large Results view: the layout and hit test of every mouse move,
// the list sort of a folder with 100,000 files, the tree rows at their 100,000-row cap, opening,
// sorting and navigating a folder that holds 1,000,000 files, filtering its list and switching the
// view away from it and back.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/name_sort.h"
#include "ui/app_state.h"
#include "ui/fake_window_host.h"
#include "ui/folder_views.h"
#include "ui/hit_test.h"
#include "ui/input.h"
#include "ui/layout.h"
#include "ui/results_views.h"
#include "ui/scan_lifecycle.h"

namespace {

std::uint64_t next(std::uint64_t& s) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
}

std::vector<vesk::ui::ListRow> make_list_rows(std::size_t count) {
    std::uint64_t s = 0x853c49e6748fea9bULL;
    static const char* stems[] = {"IMG_",
                                  "report-",
                                  "caf\xc3\xa9-",
                                  "\xc3\x9c"
                                  "bung",
                                  "Data",
                                  "notes"};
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
    tree.nodes[0].set_name("root");
    for (std::size_t i = 1; i < folders; ++i) {
        const std::size_t parent = next(s) % i;
        tree.nodes[i].set_parent(parent);
        tree.nodes[i].set_name("folder" + std::to_string(i));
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

// The name order of 1,000,000 names as ranks, on the given number of threads; the names of the big
// folder below.
void BM_NameRanks(benchmark::State& state) {
    std::uint64_t s = 0x853c49e6748fea9bULL;
    static const char* stems[] = {"IMG_",
                                  "report-",
                                  "caf\xc3\xa9-",
                                  "\xc3\x9c"
                                  "bung",
                                  "Data",
                                  "notes"};
    std::vector<std::string> names;
    for (std::size_t i = 0; i < 1'000'000; ++i)
        names.push_back(std::string(stems[next(s) % 6]) + std::to_string(next(s) % 100000) + ".bin");
    const vesk::NameOf name_of = [&](std::uint32_t i) -> std::string_view { return names[i]; };
    for (auto _ : state) {
        benchmark::DoNotOptimize(vesk::name_ranks(static_cast<std::uint32_t>(names.size()), name_of,
                                                  static_cast<unsigned>(state.range(0))));
    }
}
BENCHMARK(BM_NameRanks)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5);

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

// A root folder that holds `files` files and one small sub-folder, "small", that holds none. A real
// listing hands over fresh entries each time; here they are copied beforehand (`prepare`, outside the
// timed code) and handed over by a move, so the timings are the window's work, not the copy's.
class BigFolderFs : public vesk::testing::FakeFileSystem {
public:
    explicit BigFolderFs(std::size_t files) {
        std::uint64_t s = 0x853c49e6748fea9bULL;
        static const char* stems[] = {"IMG_",
                                      "report-",
                                      "caf\xc3\xa9-",
                                      "\xc3\x9c"
                                      "bung",
                                      "Data",
                                      "notes"};
        entries_.reserve(files);
        for (std::size_t i = 0; i < files; ++i) {
            std::string name = std::string(stems[next(s) % 6]) + std::to_string(next(s) % 100000) + ".bin";
            const std::uint64_t size = (next(s) % 8 == 0) ? 4096 : next(s) % 50'000'000;
            vesk::PlatformPath path = vesk::path_from_text("/data/big/" + name);
            entries_.push_back({std::move(name), std::move(path), size});
        }
    }
    // The next listing of the big folder, made now so that handing it over costs nothing.
    void prepare() const { prepared_ = entries_; }
    vesk::ListFilesResult list_files(const vesk::PlatformPath& folder) const override {
        const std::string text = vesk::path_to_text(folder);
        if (text.size() >= 5 && text.compare(text.size() - 5, 5, "small") == 0)
            return std::vector<vesk::ListedFile>{};
        if (prepared_) {
            std::vector<vesk::ListedFile> out = std::move(*prepared_);
            prepared_.reset();
            return out;
        }
        return entries_;
    }

private:
    std::vector<vesk::ListedFile> entries_;
    mutable std::optional<std::vector<vesk::ListedFile>> prepared_;
};

constexpr std::size_t BIG_FOLDER_FILES = 1'000'000;

vesk::ScanTree big_folder_tree() {
    vesk::ScanTree tree;
    tree.nodes.resize(2);
    tree.nodes[0].set_name("big");
    tree.root_path = vesk::path_from_text("/data/big");
    tree.nodes[0].children = {1};
    tree.nodes[0].own_size = 25'000'000'000'000ULL;
    tree.nodes[0].file_count = BIG_FOLDER_FILES;
    tree.nodes[1].set_parent(0);
    tree.nodes[1].set_name("small");
    vesk::roll_up(tree.nodes);
    tree.total_files = BIG_FOLDER_FILES;
    tree.total_folders = 1;
    return tree;
}

struct BigFolder {
    std::shared_ptr<BigFolderFs> fs = std::make_shared<BigFolderFs>(BIG_FOLDER_FILES);
    vesk::testing::FakeWindowHost host{fs};
    vesk::ui::AppState state = vesk::ui::make_app_state(96, false, std::string("Local Disk (C:)"));

    BigFolder() {
        state.client_width = 1600;
        state.client_height = 900;
    }
    // What starting a scan does to the window's results (they are dropped then, not when the next
    // results open), and the listing the open will read.
    void prepare_open(vesk::ui::ListColumn column, bool descending) {
        state.tree.reset();
        vesk::ui::reset_view(state);
        state.sort_column = column;
        state.sort_descending = descending;
        fs->prepare();
    }
    // What a finished scan does to the window: the results open on the root folder.
    void open_results() {
        auto [sender, receiver] = vesk::make_channel<vesk::ScanEvent>();
        sender.send(vesk::ScanEvent{vesk::ScanEvent::Finished{big_folder_tree()}});
        state.scan_job = vesk::ScanJob{std::move(receiver),
                                       vesk::path_from_text("/data/big"),
                                       {},
                                       std::make_shared<std::atomic<bool>>(false),
                                       std::make_shared<vesk::ScanProgress>()};
        state.mode = vesk::ui::ViewMode::Scanning;
        vesk::ui::poll_scan(state, host);
    }
};

BigFolder& big_folder() {
    static BigFolder* b = new BigFolder;  // built once for every benchmark below
    return *b;
}

// A finished scan of a folder with 1,000,000 files, listed by size (the first sort of a new window):
// the rows listed, sorted and laid out, and the first frame's hit test of the pointer (which is where
// the treemap's cells are first needed).
void BM_OpenResults(benchmark::State& state) {
    BigFolder& b = big_folder();
    for (auto _ : state) {
        state.PauseTiming();
        b.prepare_open(vesk::ui::ListColumn::Size, true);
        state.ResumeTiming();
        b.open_results();
        vesk::ui::on_mouse_move(b.state, b.host, 1200, 700);
        benchmark::DoNotOptimize(b.state.list_rows.size());
    }
}
BENCHMARK(BM_OpenResults)->Unit(benchmark::kMillisecond)->Iterations(5);

// A mouse move over the treemap of that folder: the hit test of one pointer position.
void BM_MouseMoveOverTreemap(benchmark::State& state) {
    BigFolder& b = big_folder();
    b.prepare_open(vesk::ui::ListColumn::Size, true);
    b.open_results();
    const vesk::ui::Layout layout = vesk::ui::compute_layout(b.state, 1600, 900);
    const vesk::Rect area = layout.treemap_area;
    std::int64_t i = 0;
    for (auto _ : state) {
        i = (i + 37) % (area.width() * 7);
        vesk::ui::on_mouse_move(b.state, b.host, static_cast<std::int32_t>(area.left + i % area.width()),
                                static_cast<std::int32_t>(area.top + (i * 13) % area.height()));
        benchmark::DoNotOptimize(b.state.hover);
    }
}
BENCHMARK(BM_MouseMoveOverTreemap)->Unit(benchmark::kMicrosecond);

// The first click on a column header of that folder, freshly opened sorted by another column, then the
// frame's hit test. Columns: 0 Name, 1 Size, 2 percent, 3 items (all files: every key ties, so the
// order is by name). The list opens sorted by size, descending; for the size column, by percent.
void BM_SortBigFolder(benchmark::State& state) {
    BigFolder& b = big_folder();
    const auto column = static_cast<vesk::ui::ListColumn>(state.range(0));
    const auto opened_by = column == vesk::ui::ListColumn::Size ? vesk::ui::ListColumn::PercentOfParent
                                                                : vesk::ui::ListColumn::Size;
    for (auto _ : state) {
        state.PauseTiming();
        b.prepare_open(opened_by, true);
        b.open_results();
        state.ResumeTiming();
        vesk::ui::set_sort(b.state, b.host, column);
        vesk::ui::on_mouse_move(b.state, b.host, 1200, 700);
        benchmark::DoNotOptimize(b.state.list_rows.size());
    }
}
BENCHMARK(BM_SortBigFolder)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

// A second click on the header the list is sorted by: the same column, the other direction.
void BM_FlipBigFolderSort(benchmark::State& state) {
    BigFolder& b = big_folder();
    const auto column = static_cast<vesk::ui::ListColumn>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        b.prepare_open(column, column != vesk::ui::ListColumn::Name);
        b.open_results();
        state.ResumeTiming();
        vesk::ui::set_sort(b.state, b.host, column);
        vesk::ui::on_mouse_move(b.state, b.host, 1200, 700);
        benchmark::DoNotOptimize(b.state.list_rows.size());
    }
}
BENCHMARK(BM_FlipBigFolderSort)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

// Back from the small sub-folder to the root that holds the 1,000,000 files, then the frame's hit test.
void BM_BackToTheRoot(benchmark::State& state) {
    BigFolder& b = big_folder();
    b.prepare_open(vesk::ui::ListColumn::Size, true);
    b.open_results();
    for (auto _ : state) {
        state.PauseTiming();
        vesk::ui::select_folder(b.state, b.host, 1);
        b.fs->prepare();
        state.ResumeTiming();
        vesk::ui::select_folder(b.state, b.host, 0);
        vesk::ui::on_mouse_move(b.state, b.host, 1200, 700);
        benchmark::DoNotOptimize(b.state.list_rows.size());
    }
}
BENCHMARK(BM_BackToTheRoot)->Unit(benchmark::kMillisecond)->Iterations(5);

// The filter typed over that folder's list: the 1,000,000 names looked through and the list narrowed
// (a needle most names lack, one many hold, one that is not ASCII), then the frame's hit test.
void BM_FilterBigFolder(benchmark::State& state) {
    BigFolder& b = big_folder();
    b.prepare_open(vesk::ui::ListColumn::Size, true);
    b.open_results();
    const char* needles[] = {"img_123", "data",
                             "\xc3\xbc"
                             "bung1"};
    const std::string needle = needles[state.range(0)];
    for (auto _ : state) {
        state.PauseTiming();
        vesk::ui::set_filter(b.state, b.host, "");
        state.ResumeTiming();
        vesk::ui::set_filter(b.state, b.host, needle);
        vesk::ui::on_mouse_move(b.state, b.host, 1200, 700);
        benchmark::DoNotOptimize(b.state.list_rows.size());
    }
    state.counters["shown"] = static_cast<double>(b.state.list_rows.size());
    vesk::ui::set_filter(b.state, b.host, "");
}
BENCHMARK(BM_FilterBigFolder)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

// What a scan keeps of its files at their caps: 1,000 largest files and 4,096 types of 100 each.
vesk::FileStats full_file_stats() {
    vesk::FileStats stats;
    std::uint64_t s = 0x2545F4914F6CDD1DULL;
    const auto file = [&](std::uint64_t size) {
        return vesk::LargeFile{0, vesk::FolderName("file" + std::to_string(next(s) % 1'000'000) + ".bin"),
                               size, static_cast<std::int64_t>(next(s) % 1'800'000'000)};
    };
    for (std::uint64_t i = 0; i < vesk::MAX_LARGEST_FILES; ++i) stats.largest.push_back(file(50'000'000 - i));
    for (std::uint64_t t = 0; t < vesk::MAX_EXTENSIONS; ++t) {
        vesk::TypeStats type{"x" + std::to_string(t), false, static_cast<vesk::FileCategory>(t % 9),
                             1'000'000'000 - t,       5000,  {}};
        for (std::uint64_t i = 0; i < vesk::MAX_TYPE_FILES; ++i) type.largest.push_back(file(10'000'000 - i));
        stats.types.push_back(std::move(type));
    }
    return stats;
}

// Switching the view of the results of that folder, each step on its own: 0 Folders to Files, 1 Files
// to Types, 2 Types back to the 1,000,000-row folder list, 3 the same with a filter over every list.
void BM_SwitchViews(benchmark::State& state) {
    using vesk::ui::ResultsView;
    BigFolder& b = big_folder();
    b.prepare_open(vesk::ui::ListColumn::Size, true);
    b.open_results();
    b.state.tree->file_stats = full_file_stats();
    const ResultsView from[] = {ResultsView::Folders, ResultsView::Files, ResultsView::Types,
                                ResultsView::Types};
    const ResultsView to[] = {ResultsView::Files, ResultsView::Types, ResultsView::Folders,
                              ResultsView::Folders};
    const auto step = static_cast<std::size_t>(state.range(0));
    vesk::ui::set_filter(b.state, b.host, step == 3 ? "data" : "");
    for (auto _ : state) {
        state.PauseTiming();
        vesk::ui::switch_view(b.state, b.host, ResultsView::Folders);
        vesk::ui::switch_view(b.state, b.host, from[step]);
        state.ResumeTiming();
        vesk::ui::switch_view(b.state, b.host, to[step]);
        vesk::ui::on_mouse_move(b.state, b.host, 1200, 700);
        benchmark::DoNotOptimize(b.state.list_rows.size());
    }
    vesk::ui::switch_view(b.state, b.host, ResultsView::Folders);
    vesk::ui::set_filter(b.state, b.host, "");
}
BENCHMARK(BM_SwitchViews)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
