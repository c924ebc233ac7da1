// vesk-bench-ntfs IMAGE [RUNS] [THREADS]: the MFT scan of a whole NTFS image as vesk-cli
// --ntfs-image makes it (the image mapped), RUNS times (default 5) on THREADS threads (default 1);
// prints the records in use, the best and the mean time and the records per second.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/ntfs_image.h"
#include "core/ntfs/ntfs_scan.h"
#include "core/ntfs/ntfs_volume.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vesk-bench-ntfs IMAGE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const auto threads = static_cast<std::uint32_t>(argc > 3 ? std::max(1, std::atoi(argv[3])) : 1);
    vesk::ntfs::ImageFileSource layout_source{argv[1]};
    auto mft = vesk::ntfs::read_mft_layout(layout_source);
    if (!mft) {
        std::fprintf(stderr, "%s\n", mft.error().message.c_str());
        return 1;
    }
    std::uint64_t used = 0;
    for (std::uint64_t n = 0; n < mft.value().record_count; ++n) used += mft.value().in_use(n);

    double best = 1e30, total = 0;
    std::uint64_t files = 0, folders = 0;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        auto scanned = vesk::cli::scan_ntfs_image(argv[1], "", threads);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!scanned) {
            std::fprintf(stderr, "%s\n", scanned.error().message.c_str());
            return 1;
        }
        files = scanned.value().tree.total_files;
        folders = scanned.value().tree.total_folders;
        best = std::min(best, s);
        total += s;
    }
    std::printf("records_in_use %llu files %llu folders %llu best_s %.4f mean_s %.4f records_per_s %.0f\n",
                static_cast<unsigned long long>(used), static_cast<unsigned long long>(files),
                static_cast<unsigned long long>(folders), best, total / runs, used / best);
    return 0;
}
