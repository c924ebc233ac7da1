#include "ui/scan_history.h"

#include <utility>

#include "core/history/local_time.h"
#include "core/history/snapshot.h"
#include "ui/folder_views.h"

namespace vesk::ui {
namespace {

// Compares with the previous scan and records this one. The outcome goes first, so the window shows
// the changes without waiting for the file to be written; a history that cannot be read or written
// only means no changes are shown, never a failed scan.
void compare_and_record(const HistoryStore& store, const Snapshot& snapshot,
                        const Sender<HistoryOutcome>& events) {
    HistoryOutcome outcome;
    outcome.scanned_at = snapshot.scanned_at();
    try {
        outcome.baseline = store.compare(snapshot);  // any failure to read it: as if there were none
    } catch (...) {
        outcome.baseline.reset();
    }
    events.send(std::move(outcome));
    try {
        (void)store.record(snapshot);  // its failure leaves the older snapshots as they were
    } catch (...) {
    }
}

}  // namespace

void start_history(AppState& state, WindowHost& host) {
    state.history.reset();
    state.history_job.reset();
    if (!state.tree) return;
    std::shared_ptr<const HistoryStore> store = host.history_store();
    if (!store) return;
    std::optional<Snapshot> snapshot = snapshot_of(*state.tree, host.utc_now());
    if (!snapshot) return;

    auto [sender, receiver] = make_channel<HistoryOutcome>();
    auto body = [store, snapshot = std::move(*snapshot), sender = std::move(sender)] {
        compare_and_record(*store, snapshot, sender);
    };
    if (!host.start_thread("vesk-history", std::move(body)).ok()) return;  // no thread: no changes shown
    host.kill_poll_timer();
    if (!host.start_poll_timer().ok()) return;  // the thread still records; nobody waits for its outcome
    state.history_job = std::move(receiver);
}

bool poll_history(AppState& state, WindowHost& host) {
    if (!state.history_job) return false;
    Received<HistoryOutcome> got = state.history_job->try_recv();
    if (got.status == RecvStatus::Empty) return true;
    state.history_job.reset();

    const bool had_change_sort = state.sort_column == ListColumn::Change;
    if (got.status == RecvStatus::Value && got.value->baseline && state.tree &&
        baseline_fits(*got.value->baseline, *state.tree)) {
        Baseline& b = *got.value->baseline;
        std::string since = since_text(b, got.value->scanned_at);
        state.history = ScanHistory{std::move(b), std::move(since)};
    } else if (had_change_sort) {
        // The list was sorted by a column this tree does not show.
        state.sort_column = ListColumn::Size;
        state.sort_descending = true;
    }
    if (!shows_results(state) || (!state.history && !had_change_sort)) return false;
    if (had_change_sort) {
        // The order itself changes: the list is made again (a rare case: the last tree was sorted by Change).
        load_folder_list(state, *host.file_system(), state.folder_in_view);
    } else {
        // The rows stay where they are, selection and scroll too; only their changes are filled in, so
        // a folder of a million files is not listed a second time.
        const auto fill = [&state](ListRow& row) {
            if (row.node) row.change = node_change(state, *row.node);
        };
        state.list_rows.edit_whole_rows(fill);
        // The folder list waiting behind another view gets them too.
        if (state.views.current != ResultsView::Folders) state.views.folder_rows.edit_whole_rows(fill);
    }
    host.invalidate();
    return false;
}

FolderChange node_change(const AppState& state, NodeId node) {
    if (!state.history || !state.tree) return {};
    const Node* n = state.tree->node(node);
    const auto& before = state.history->baseline.before;
    if (!n || node >= before.size()) return {};
    return folder_change(n->size, before[node]);
}

std::string change_status_text(const AppState& state) {
    if (!state.history || !state.tree) return {};
    return change_status_suffix(node_change(state, state.tree->root).bytes, state.history->since);
}

}  // namespace vesk::ui
