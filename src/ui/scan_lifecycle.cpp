#include "ui/scan_lifecycle.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

#include "core/format.h"
#include "ui/folder_views.h"
#include "ui/scan_history.h"
#include "ui/view_place.h"

namespace vesk::ui {
namespace {

constexpr char CANT_SCAN_CAPTION[] = "That folder can't be scanned";
constexpr char CANT_SCAN_TEXT[] = "It doesn't exist or it isn't a folder.";

void open_results(AppState& state, WindowHost& host, ScanTree tree) {
    PlatformPath root_path = tree.root_path;
    state.tree = std::move(tree);
    state.scanned_root = std::move(root_path);
    state.mode = ViewMode::Results;
    state.notice.reset();
    state.list_error.reset();
    reset_view(state);
    const NodeId root = state.tree->root;
    state.expanded.insert(root);
    state.folder_in_view = root;
    state.tree_selection = root;
    state.list_has_focus = true;
    load_folder_list(state, *host.file_system(), root);
    rebuild_tree_rows(state);
    ensure_tree_node_visible(state, root);
    clamp_scrolls(state);
    host.invalidate();
}

// The listing is how a tree is normally made and goes unmarked; a tree read from the volume's table
// says so, since that is why it came so fast (and why a run without elevation may not).
std::string source_mark(ScanSource source) {
    return source == ScanSource::Mft ? " \u00B7 MFT" : "";
}

// A scan of the folder whose results are shown keeps them on screen until it finishes.
bool keeps_results(const AppState& state, const PlatformPath& path) {
    return state.mode == ViewMode::Results && state.tree && state.scanned_root &&
           same_path(*state.scanned_root, path);
}

// A rescan that failed: the results it would have replaced stay, and the box says why.
void refuse_rescan(WindowHost& host, std::string_view text) {
    host.show_error("Couldn't scan that folder",
                    text.empty() ? "It may have been moved or isn't readable." : text);
}

// A scan that could not be started. A scan that was running has been cancelled already: the screen
// behind the box must not go on showing its progress and an enabled Stop.
void refuse_start(AppState& state, WindowHost& host, const Error& error) {
    if (state.mode == ViewMode::Scanning) enter_idle(state, host, plain_notice("Scan cancelled."));
    host.show_error("Couldn't start the scan", error.message);
}

}  // namespace

void start_scan(AppState& state, WindowHost& host, const PlatformPath& path) {
    if (!host.is_existing_folder(path)) {
        host.show_error(CANT_SCAN_CAPTION, CANT_SCAN_TEXT);
        return;
    }
    if (state.scan_job) {
        // Its threads end on their own; dropping the receiver discards whatever they still send.
        state.scan_job->cancel->store(true);
        state.scan_job.reset();
    }
    host.kill_poll_timer();

    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto progress = std::make_shared<ScanProgress>();
    auto [sender, receiver] = make_channel<ScanEvent>();
    const std::uint64_t workers = scan_worker_count(host.processor_count());
    std::shared_ptr<const FileSystem> fs = host.file_system();
    std::shared_ptr<const FastScan> fast = host.fast_scan();

    const ThreadLauncher* launcher = &host.scan_thread_launcher();  // outlives every scan
    auto body = [fs, fast, path, workers, cancel, progress, launcher, sender = std::move(sender)] {
        run_scan_preferring(fast.get(), *fs, path, workers, *cancel, *progress, sender, *launcher);
    };
    if (Result<void> started = host.start_thread("vesk-scan", std::move(body)); !started) {
        refuse_start(state, host, started.error());
        return;
    }
    // Without the timer nobody would ever take the scan's outcome and the progress screen would stay
    // up: the timer is set before the state turns to Scanning, and its failure is a failed start.
    host.kill_poll_timer();
    if (Result<void> polling = host.start_poll_timer(); !polling) {
        cancel->store(true);  // the new job's threads end on their own; its receiver goes with this scope
        refuse_start(state, host, polling.error());
        return;
    }

    state.scan_job = ScanJob{std::move(receiver), path, host.now(), cancel, progress};
    state.stop_requested = false;
    if (keeps_results(state, path)) {
        // The results stay as they are, to be looked at (not changed) while the rescan runs.
        state.hover = HitTarget::nothing();
        host.invalidate();
        return;
    }
    state.mode = ViewMode::Scanning;
    state.tree.reset();
    state.scanned_root.reset();
    state.history.reset();
    state.history_job.reset();
    reset_view(state);
    state.list_has_focus = true;
    state.notice.reset();
    state.list_error.reset();
    host.invalidate();
}

void enter_idle(AppState& state, WindowSurface& window, Notice notice) {
    state.mode = ViewMode::Idle;
    state.stop_requested = false;  // no scan is left to stop
    state.tree.reset();
    state.scanned_root.reset();
    state.history.reset();
    state.history_job.reset();
    reset_view(state);
    state.list_error.reset();
    state.notice = std::move(notice);
    state.list_has_focus = true;
    window.invalidate();
}

void poll_scan(AppState& state, WindowHost& host) {
    if (!state.scan_job) {
        if (poll_history(state, host)) return;  // the comparison with the previous scan is on its way
        host.kill_poll_timer();
        host.invalidate();
        return;
    }
    Received<ScanEvent> got = state.scan_job->events.try_recv();
    if (got.status == RecvStatus::Empty) {
        host.invalidate();
        return;
    }
    ScanEvent event = got.status == RecvStatus::Value
                          ? std::move(*got.value)
                          : ScanEvent{ScanEvent::Failed{"The scan stopped unexpectedly."}};
    state.scan_job.reset();
    state.stop_requested = false;
    host.kill_poll_timer();

    if (shows_results(state)) {
        // A rescan ended. Only a finished one replaces the results, keeping the user's place in them.
        if (auto* finished = std::get_if<ScanEvent::Finished>(&event.outcome)) {
            const ViewPlace place = view_place(state);
            open_results(state, host, std::move(finished->tree));
            restore_view_place(state, host, place);
            start_history(state, host);
        } else if (auto* failed = std::get_if<ScanEvent::Failed>(&event.outcome)) {
            const std::string text(trimmed(failed->message));
            if (state.history_job) (void)host.start_poll_timer();  // the comparison still on its way
            host.invalidate();
            refuse_rescan(host, text);
            return;
        } else if (state.history_job) {
            (void)host.start_poll_timer();
        }
        host.invalidate();
        return;
    }

    if (auto* failed = std::get_if<ScanEvent::Failed>(&event.outcome)) {
        const std::string_view text = trimmed(failed->message);
        enter_idle(
            state, host,
            plain_notice(text.empty() ? "Couldn't scan that folder. It may have been moved or isn't readable."
                                      : "Couldn't scan that folder. " + std::string(text)));
    } else if (std::holds_alternative<ScanEvent::Cancelled>(event.outcome)) {
        enter_idle(state, host, plain_notice("Scan cancelled."));
    } else {
        open_results(state, host, std::move(std::get<ScanEvent::Finished>(event.outcome).tree));
        start_history(state, host);
        remember_scanned_folder(state, host);
    }
    host.invalidate();
}

void request_stop(AppState& state, WindowSurface& window) {
    if (state.stop_requested || !state.scan_job) return;
    if (shows_results(state)) {
        // A rescan: the results it would have replaced are on screen already and stay exactly as they
        // are. Its threads wind down on their own; dropping the receiver discards what they still send.
        state.scan_job->cancel->store(true);
        state.scan_job.reset();
        state.hover = HitTarget::nothing();
        window.invalidate();
        return;
    }
    if (state.mode != ViewMode::Scanning) return;
    state.stop_requested = true;
    state.scan_job->cancel->store(true);
    state.hover = HitTarget::nothing();
    window.invalidate();
}

void rescan(AppState& state, WindowHost& host) {
    if (state.mode != ViewMode::Results || !state.scanned_root) return;
    const PlatformPath root = *state.scanned_root;
    if (!host.is_existing_folder(root)) {
        host.show_error(CANT_SCAN_CAPTION, CANT_SCAN_TEXT);
        return;
    }
    start_scan(state, host, root);
}

bool rescan_running(const AppState& state) noexcept {
    return state.scan_job.has_value() && shows_results(state);
}

bool scan_stopping(const AppState& state) {
    return state.scan_job && (state.stop_requested || state.scan_job->progress->cancelled.load());
}

std::uint64_t scan_elapsed_ms(const AppState& state, std::chrono::steady_clock::time_point now) {
    if (!state.scan_job) return 0;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - state.scan_job->started).count();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

std::string status_text(const AppState& state) {
    switch (effective_mode(state)) {
        case ViewMode::Scanning: {
            if (!state.scan_job) return scanning_headline(false);
            const ScanProgress& p = *state.scan_job->progress;
            return scanning_status_text(p.files.load(), p.bytes.load(), scan_stopping(state));
        }
        case ViewMode::Results: {
            const ScanTree& t = *state.tree;
            return finished_status_text(t.root_node().size, t.total_files, t.total_folders, t.elapsed_ms,
                                        t.unreadable_folders) +
                   source_mark(t.source) + change_status_text(state) +
                   (state.remembered.scanned_space && state.scanned_root
                        ? free_space_suffix(*state.remembered.scanned_space, *state.scanned_root)
                        : std::string());
        }
        case ViewMode::Idle:
            break;
    }
    return state.notice ? state.notice->text : "Choose a folder to scan";
}

}  // namespace vesk::ui
