#include "cli/cli.h"

#include <atomic>

#include "cli/cli_options.h"
#include "cli/escape.h"
#include "cli/json_output.h"
#include "cli/ntfs_image.h"
#include "cli/text_report.h"
#include "core/scan.h"

namespace vesk::cli {
namespace {

// An error line for the terminal: the text may hold a folder's name or an argument, so its control
// characters are shown escaped, as in the report.
void report_error(std::ostream& err, std::string_view text) {
    std::string line = "vesk-cli: ";
    append_escaped(line, text);
    err << line << "\n";
}

// The report of a finished scan, as text or JSON.
int print_tree(const CliOptions& o, const ScanTree& tree, const std::string& root_text, std::ostream& out,
               std::ostream& err) {
    if (o.json)
        write_tree_json(out, tree, root_text);
    else
        out << text_report(tree, root_text, o.top);
    out.flush();
    if (!out) {
        err << "vesk-cli: couldn't write the result\n";
        return EXIT_SCAN_FAILED;
    }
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
    if (o.help) {
        out << CLI_USAGE;
        return EXIT_SCANNED;
    }

    if (!o.ntfs_image.empty()) {
        Result<NtfsImageScan> scanned = scan_ntfs_image(o.ntfs_image, o.folder, static_cast<std::uint32_t>(o.threads));
        if (!scanned) {
            report_error(err, "can't scan " + o.ntfs_image + ": " + scanned.error().message);
            return EXIT_SCAN_FAILED;
        }
        return print_tree(o, scanned.value().tree, scanned.value().root_text, out, err);
    }

    if (o.cross_mounts && platform.fs_crossing_mounts == nullptr) {
        err << "vesk-cli: --cross-mounts is not available on this system\n" << CLI_USAGE;
        return EXIT_USAGE;
    }
    const FileSystem& fs = o.cross_mounts ? *platform.fs_crossing_mounts : platform.fs;
    if (o.source == SourceChoice::Mft && platform.fast_scan == nullptr) {
        err << "vesk-cli: --source mft is not available on this system\n" << CLI_USAGE;
        return EXIT_USAGE;
    }

    const PlatformPath root = platform.path_from_arg(o.folder);
    if (Result<void> scannable = platform.check_root(root); !scannable) {
        report_error(err, scannable.error().message);
        return EXIT_SCAN_FAILED;
    }

    const std::uint64_t workers = o.threads != 0 ? o.threads : scan_worker_count(platform.processors);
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

    Received<ScanEvent> received = receiver.try_recv();
    if (received.status != RecvStatus::Value) {
        err << "vesk-cli: the scan ended without a result\n";
        return EXIT_SCAN_FAILED;
    }
    ScanEvent& event = *received.value;
    if (auto* failed = std::get_if<ScanEvent::Failed>(&event.outcome)) {
        report_error(err, "can't scan " + path_to_text(root) + ": " + failed->message);
        return EXIT_SCAN_FAILED;
    }
    auto* finished = std::get_if<ScanEvent::Finished>(&event.outcome);
    if (!finished) {
        err << "vesk-cli: the scan was cancelled\n";
        return EXIT_SCAN_FAILED;
    }
    return print_tree(o, finished->tree, path_to_text(root), out, err);
}

}  // namespace vesk::cli
