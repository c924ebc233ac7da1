// vesk-cli on POSIX systems: the arguments' bytes are the path, scanned with the POSIX file system.
#include <iostream>
#include <thread>

#include "cli/cli.h"
#include "cli/posix_history_root.h"
#include "cli/posix_root_check.h"
#include "platform_posix/history_folder.h"
#include "platform_posix/posix_file_system.h"

int main(int argc, char** argv) {
    // Has to run before any output on the standard streams. From here on, C stdio output would not
    // keep its order with std::cout.
    std::ios::sync_with_stdio(false);
    // Skips the program's name. With argc 0 both ends are argv, which gives an empty list.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const vesk::posix::PosixFileSystem fs;
    const vesk::posix::PosixFileSystem crossing(vesk::posix::MountPoints::Entered);
    // `platform` points to `crossing`, which therefore has to live until run_cli returns.
    const vesk::cli::CliPlatform platform{
        .fs = fs,
        .path_from_arg = [](const std::string& arg) { return vesk::PlatformPath(arg); },
        .check_root = vesk::cli::posix_root_problem,
        .processors = std::thread::hardware_concurrency(),
        .fs_crossing_mounts = &crossing,
        .history_folder = vesk::posix::history_folder(),
        .history_root = vesk::cli::posix_history_root,
    };
    return vesk::cli::run_cli(args, platform, std::cout, std::cerr);
}
