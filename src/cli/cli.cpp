/*
 * Takes one run from its arguments to its exit code: parse, scan, print. Arguments that don't
 * parse, or that ask for something the platform doesn't offer, end in EXIT_USAGE; a scan or an
 * output that fails ends in EXIT_SCAN_FAILED. A volume image and a folder are scanned on separate
 * paths, but both hand their tree to print_tree, the image without a history. The result goes to
 * `out`, errors and notes to `err`.
 */
#include "cli/cli.h"

#include <atomic>
#include <chrono>

#include "cli/cli_history.h"
#include "cli/cli_options.h"
#include "cli/csv_output.h"
#include "cli/escape.h"
#include "cli/file_lists.h"
#include "cli/json_output.h"
#include "cli/ntfs_image.h"
#include "cli/text_report.h"
#include "core/format.h"
#include "core/scan.h"
#include "version.h"

namespace vesk::cli {
namespace {

// An error line for the terminal: the text may hold a folder's name or an argument, so it is shown
// escaped, as in the report.
void report_error(std::ostream& err, std::string_view text) {
    err << "vesk-cli: " << escaped(text) << "\n";
}

// The same for a failed scan of `root`, named in its own units.
void report_scan_error(std::ostream& err, PlatformPathView root, std::string_view why) {
    err << "vesk-cli: can't scan " << escaped_path(root) << ": " << escaped(why) << "\n";
}

// The report of a finished scan, as text, JSON, CSV or the folders that changed most. The scan is
// compared with the previous scan of the same root and recorded when `history` names a store.
int print_tree(const CliOptions& o, const ScanTree& tree, PlatformPathView root,
               const std::optional<PlatformPath>& history, const HistoryRoot& history_root, std::ostream& out,
               std::ostream& err) {
    // Read once, so that the time this scan is recorded under is also the time the changes report
    // is given.
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::optional<Baseline> baseline;
    // Done before anything is printed: the scan has been through the history even when writing the
    // result fails below. With --no-history the store is neither read nor written.
    if (history && !o.no_history) baseline = exchange_history(*history, tree, history_root, now, err);
    const Baseline* compared = baseline ? &*baseline : nullptr;
    // The JSON and CSV writers return their own success. The other two cases leave the switch and
    // are judged by the stream after a flush, since a full disk may show only when buffered text
    // is written out.
    const bool written = [&] {
        switch (o.output) {
            case Output::Json:
                return write_tree_json(out, tree, root, compared, o.lists);
            case Output::Csv:
                // A file list replaces the folder table here. parse_cli_args refuses --csv with
                // both --largest and --types, so at most one list is asked for.
                if (o.lists.any()) return write_file_list_csv(out, tree, o.lists);
                return write_tree_csv(out, tree, root);
            case Output::Changes:
                out << changes_report(tree, baseline, now, path_to_text(root), o.top);
                break;
            case Output::Text:
                out << text_report(tree, root, o.top) << file_lists_text(tree, o.lists);
                break;
        }
        return static_cast<bool>(out.flush());
    }();
    if (!written) {
        err << "vesk-cli: couldn't write the result\n";
        return EXIT_SCAN_FAILED;
    }
    // The scan stands; what it could not read is said beside the result, where a script's output
    // does not take it in.
    if (const std::uint64_t unreadable = tree.unreadable_folders; unreadable > 0)
        err << "vesk-cli: " << format_count(unreadable) << (unreadable == 1 ? " folder" : " folders")
            << " could not be read; what " << (unreadable == 1 ? "it holds is" : "they hold is")
            << " not counted\n";
    return EXIT_SCANNED;
}

}  // namespace

int run_cli(const std::vector<std::string>& args, const CliPlatform& platform, std::ostream& out,
            std::ostream& err) {
    Result<CliOptions> parsed = parse_cli_args(args);
    if (!parsed) {
        report_error(err, parsed.error().message);
        err << CLI_USAGE;
        return EXIT_USAGE;
    }
    const CliOptions& o = parsed.value();
    // Handled before anything looks at the folder, which parse_cli_args lets be absent for --help
    // and --version. With both given, the help is printed.
    if (o.help) {
        out << CLI_USAGE;
        return EXIT_SCANNED;
    }
    if (o.version) {
        out << "vesk-cli " << VESK_VERSION << "\n";
        return EXIT_SCANNED;
    }

    if (!o.ntfs_image.empty()) {
        // `threads` is 0 or 1 to 64 after parsing, so the cast loses nothing; 0 still means that
        // no number was given.
        Result<NtfsImageScan> scanned =
            scan_ntfs_image(o.ntfs_image, o.folder, static_cast<std::uint32_t>(o.threads));
        if (!scanned) {
            report_error(err, "can't scan " + o.ntfs_image + ": " + scanned.error().message);
            return EXIT_SCAN_FAILED;
        }
        const ScanTree& tree = scanned.value().tree;
        // No history folder: a scan of an image is neither compared nor recorded, which also
        // leaves the history root unused.
        return print_tree(o, tree, tree.root_path, std::nullopt, nullptr, out, err);
    }

    // Refused rather than scanned without crossing; the check also keeps the dereference below
    // from meeting a null pointer.
    if (o.cross_mounts && platform.fs_crossing_mounts == nullptr) {
        err << "vesk-cli: --cross-mounts is not available on this system\n" << CLI_USAGE;
        return EXIT_USAGE;
    }
    const FileSystem& fs = o.cross_mounts ? *platform.fs_crossing_mounts : platform.fs;
    // Only an explicit mft is refused. Auto goes on and passes `fast_scan` along even when it is
    // null.
    if (o.source == SourceChoice::Mft && platform.fast_scan == nullptr) {
        err << "vesk-cli: --source mft is not available on this system\n" << CLI_USAGE;
        return EXIT_USAGE;
    }

    const PlatformPath root = platform.path_from_arg(o.folder);
    if (Result<void> scannable = platform.check_root(root); !scannable) {
        report_error(err, scannable.error().message);
        return EXIT_SCAN_FAILED;
    }

    // --threads accepts nothing below 1, so 0 can only mean that it was not given.
    const std::uint64_t workers = o.threads != 0 ? o.threads : scan_worker_count(platform.processors);
    // Const, so nothing here can set it: a run from the command line has no cancel of its own.
    const std::atomic<bool> cancel{false};
    ScanProgress progress;
    auto [sender, receiver] = make_channel<ScanEvent>();
    switch (o.source) {
        case SourceChoice::List:
            run_scan(fs, root, workers, cancel, progress, sender);
            break;
        case SourceChoice::Mft:
            run_fast_scan(*platform.fast_scan, fs, root, cancel, progress, sender);
            break;
        case SourceChoice::Auto:
            run_scan_preferring(platform.fast_scan, fs, root, workers, cancel, progress, sender);
            break;
    }

    // Doesn't wait: the scan functions above are called directly, and the event has to be in the
    // channel by the time they return. An empty channel is reported as a failed scan.
    Received<ScanEvent> received = receiver.try_recv();
    if (received.status != RecvStatus::Value) {
        err << "vesk-cli: the scan ended without a result\n";
        return EXIT_SCAN_FAILED;
    }
    ScanEvent& event = *received.value;
    if (auto* failed = std::get_if<ScanEvent::Failed>(&event.outcome)) {
        report_scan_error(err, root, failed->message);
        return EXIT_SCAN_FAILED;
    }
    // Neither failed nor finished leaves cancelled. `finished` points into `received`, which must
    // live until print_tree returns.
    auto* finished = std::get_if<ScanEvent::Finished>(&event.outcome);
    if (!finished) {
        err << "vesk-cli: the scan was cancelled\n";
        return EXIT_SCAN_FAILED;
    }
    return print_tree(o, finished->tree, root, platform.history_folder, platform.history_root, out, err);
}

}  // namespace vesk::cli
