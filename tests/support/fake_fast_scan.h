#pragma once
// A FastScan for tests: answers every scan from a fixture (a tree, a reason it can't be used, a
// cancellation or an exception of either kind), moves the progress counters on the way, and records
// what it was asked.

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/fast_scan.h"

namespace vesk::testing {

class FakeFastScan : public FastScan {
public:
    enum class Answer { Tree, Unavailable, Cancelled, Throws, ThrowsOther };

    Answer answer = Answer::Tree;
    ScanTree tree;  // copied into every Tree answer
    std::string reason = "this folder is not on a local NTFS volume";
    std::uint64_t files_seen = 7;  // added to the progress before answering, as a partial read would
    // Runs just before the answer, e.g. to set the cancel flag while the table is "read".
    std::function<void()> during;

    struct Call {
        PlatformPath root;
        JoinRule join;
    };
    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    ScanSource source() const override { return ScanSource::Mft; }
    Result<ScanTree, FastScanError> scan(const PlatformPath& root, JoinRule join, const std::atomic<bool>&,
                                         ScanProgress& progress) const override {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back({root, join});
        }
        progress.files += files_seen;
        progress.bytes += files_seen * 4096;
        if (during) during();
        switch (answer) {
            case Answer::Tree:
                return tree;
            case Answer::Unavailable:
                return FastScanError::unavailable(reason);
            case Answer::Cancelled:
                progress.cancelled = true;
                return FastScanError::cancelled();
            case Answer::Throws:
                throw std::runtime_error("the table ran out of memory");
            case Answer::ThrowsOther:
                throw 42;  // not a std::exception
        }
        return FastScanError::unavailable(reason);
    }

private:
    mutable std::mutex mutex_;
    mutable std::vector<Call> calls_;
};

// A small finished tree as a fast scan would build it: a root with `files` files of 4096 bytes and
// one sub-folder "sub" holding one more. The root's name is left for the caller to fill in.
inline ScanTree small_fast_tree(std::uint64_t files = 2) {
    ScanTree t;
    t.nodes.resize(2);
    t.nodes[0].own_size = files * 4096;
    t.nodes[0].file_count = files;
    t.nodes[0].children = {1};
    t.nodes[1].set_parent(0);
    t.nodes[1].set_name("sub");
    t.nodes[1].own_size = 4096;
    t.nodes[1].file_count = 1;
    roll_up(t.nodes);
    t.total_files = files + 1;
    t.total_folders = 1;
    return t;
}

}  // namespace vesk::testing
