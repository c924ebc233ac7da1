#pragma once
// vesk-cli without its platform: arguments in, a scan through the given FileSystem, text out.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/fast_scan.h"
#include "core/file_system.h"
#include "core/result.h"

namespace vesk::cli {

struct CliPlatform {
    const FileSystem& fs;
    // The argument as a path to scan.
    std::function<PlatformPath(const std::string&)> path_from_arg;
    // Succeeds when the path is a folder; the error says why it cannot be scanned (missing, not a folder).
    std::function<Result<void>(const PlatformPath&)> check_root;
    unsigned processors = 0;
    // The same listing, except that it enters mount points; null where there is none (Windows).
    const FileSystem* fs_crossing_mounts = nullptr;
    // Where finished scans are remembered (the window's store); none: no history is read or written.
    std::optional<PlatformPath> history_folder = std::nullopt;
    // The scan from the volume's MFT (--source); null where there is none (POSIX).
    const FastScan* fast_scan = nullptr;
    // The scanned root as the history keys it (POSIX: absolute and canonical); null: as scanned.
    std::function<std::optional<PlatformPath>(const PlatformPath&)> history_root = nullptr;
};

// Runs vesk-cli with `args` (without the program name) and returns its exit code.
int run_cli(const std::vector<std::string>& args, const CliPlatform& platform, std::ostream& out,
            std::ostream& err);

}  // namespace vesk::cli
