#include "core/fast_scan.h"

#include <chrono>
#include <exception>
#include <utility>

#include "core/finish_tree.h"

namespace vesk {
namespace {

// The fast scan's outcome, its tree finished and the progress settled for everything but the
// fallback: an Unavailable error leaves the progress to the listing scan, which resets it.
Result<ScanTree, FastScanError> try_fast_scan(const FastScan& fast, const FileSystem& fs,
                                              const PlatformPath& root, const std::atomic<bool>& cancel,
                                              ScanProgress& progress) {
    const auto started = std::chrono::steady_clock::now();
    progress.reset();
    const auto cancelled = [&progress] {
        progress.cancelled = true;
        progress.done = true;
        return FastScanError::cancelled();
    };
    if (cancel.load()) return cancelled();

    const JoinRule join = fs.join_rule();
    Result<ScanTree, FastScanError> scanned = FastScanError::unavailable("");
    try {
        scanned = fast.scan(root, join, cancel, progress);
    } catch (const std::exception& e) {
        // A hostile volume may exhaust memory; that is one more reason to list instead.
        scanned = FastScanError::unavailable(e.what());
    } catch (...) {
        scanned = FastScanError::unavailable("the volume's table could not be read");
    }
    // A stop that came while the table was read wins, as it does over a listing that completed.
    if (cancel.load() || (!scanned && scanned.error().is_cancelled())) return cancelled();
    if (!scanned) return std::move(scanned).error();

    ScanTree tree = std::move(scanned).value();
    if (tree.node(tree.root) == nullptr)
        return FastScanError::unavailable("the volume's table gave no folder");
    tree.source = fast.source();
    finish_tree(tree, {root, fs.display_name(root), join}, started, progress);
    return tree;
}

// Sends the event of a scan the fast scan settled (its tree, or its cancellation); false, with
// nothing sent, when it could not be used.
bool send_settled(Result<ScanTree, FastScanError>& scanned, const Sender<ScanEvent>& events) {
    if (scanned) {
        (void)events.send(ScanEvent{ScanEvent::Finished{std::move(scanned).value()}});
        return true;
    }
    if (!scanned.error().is_cancelled()) return false;
    (void)events.send(ScanEvent{ScanEvent::Cancelled{}});
    return true;
}

}  // namespace

void run_fast_scan(const FastScan& fast, const FileSystem& fs, const PlatformPath& root,
                   const std::atomic<bool>& cancel, ScanProgress& progress, const Sender<ScanEvent>& events) {
    Result<ScanTree, FastScanError> scanned = try_fast_scan(fast, fs, root, cancel, progress);
    if (send_settled(scanned, events)) return;
    progress.done = true;
    (void)events.send(ScanEvent{ScanEvent::Failed{std::move(scanned).error().message}});
}

void run_scan_preferring(const FastScan* fast, const FileSystem& fs, const PlatformPath& root,
                         std::uint64_t workers, const std::atomic<bool>& cancel, ScanProgress& progress,
                         const Sender<ScanEvent>& events, const ThreadLauncher& launcher) {
    if (fast != nullptr) {
        Result<ScanTree, FastScanError> scanned = try_fast_scan(*fast, fs, root, cancel, progress);
        if (send_settled(scanned, events)) return;
    }
    run_scan(fs, root, workers, cancel, progress, events, launcher);
}

}  // namespace vesk
