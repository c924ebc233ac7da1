// vesk-bench-ntfs IMAGE [RUNS]: the MFT scan of a whole NTFS image, on one thread, RUNS times
// (default 5); prints the records in use, the best and the mean time and the records per second.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/ntfs/ntfs_scan.h"
#include "core/ntfs/ntfs_volume.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vesk-bench-ntfs IMAGE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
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
        vesk::ntfs::ImageFileSource source{argv[1]};
        const std::atomic<bool> cancel{false};
        vesk::ScanProgress progress;
        const auto t0 = std::chrono::steady_clock::now();
        auto tree = vesk::ntfs::scan_ntfs(source, vesk::ntfs::NtfsScanRequest{{}, "/", &vesk::join_with_slash, "/"},
                                          cancel, progress);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!tree) {
            std::fprintf(stderr, "%s\n", tree.error().message.c_str());
            return 1;
        }
        files = tree.value().total_files;
        folders = tree.value().total_folders;
        best = std::min(best, s);
        total += s;
    }
    std::printf("records_in_use %llu files %llu folders %llu best_s %.4f mean_s %.4f records_per_s %.0f\n",
                static_cast<unsigned long long>(used), static_cast<unsigned long long>(files),
                static_cast<unsigned long long>(folders), best, total / runs, used / best);
    return 0;
}
