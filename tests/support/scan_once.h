#pragma once
// A whole scan on the calling thread, for tests that need a finished tree of a fake file system.

#include <atomic>
#include <utility>

#include <gtest/gtest.h>

#include "core/scan.h"

namespace vesk::testing {

inline ScanTree scan_once(const FileSystem& fs, const PlatformPath& root, std::uint64_t workers = 2) {
    std::atomic<bool> cancel{false};
    ScanProgress progress;
    auto [tx, rx] = make_channel<ScanEvent>();
    run_scan(fs, root, workers, cancel, progress, tx);
    Received<ScanEvent> got = rx.try_recv();
    if (got.status != RecvStatus::Value || !std::holds_alternative<ScanEvent::Finished>(got.value->outcome)) {
        ADD_FAILURE() << "the scan did not finish";
        return {};
    }
    return std::move(std::get<ScanEvent::Finished>(got.value->outcome).tree);
}

}  // namespace vesk::testing
