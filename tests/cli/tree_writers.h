#pragma once
// What the tests of the tree writers share: a scan of a fake tree, each writer's text, and a stream
// that keeps the pieces it is handed.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "cli/csv_output.h"
#include "cli/json_output.h"
#include "core/scan.h"
#include "support/fake_file_system.h"

namespace vesk::cli::testing_support {

inline ScanEvent scan_fake(const vesk::testing::FakeFileSystem& fs) {
    const std::atomic<bool> cancel{false};
    ScanProgress progress;
    auto [tx, rx] = make_channel<ScanEvent>();
    run_scan(fs, fs.root(), 2, cancel, progress, tx);
    return std::move(*rx.try_recv().value);
}

// What each writer hands its stream, as one string.
inline std::string tree_json(const ScanTree& tree, PlatformPathView root_path) {
    std::ostringstream out;
    EXPECT_TRUE(write_tree_json(out, tree, root_path));
    return out.str();
}

inline std::string tree_csv(const ScanTree& tree, PlatformPathView root_path) {
    std::ostringstream out;
    EXPECT_TRUE(write_tree_csv(out, tree, root_path));
    return out.str();
}

// A stream's buffer that keeps every piece handed to it, and refuses what would take it past `limit`.
class PieceBuffer : public std::streambuf {
public:
    explicit PieceBuffer(std::size_t limit = SIZE_MAX) : limit_(limit) {}
    std::vector<std::string> pieces;
    std::string text() const {
        std::string all;
        for (const std::string& p : pieces) all += p;
        return all;
    }

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (held_ + static_cast<std::size_t>(n) > limit_) return 0;
        pieces.emplace_back(s, static_cast<std::size_t>(n));
        held_ += static_cast<std::size_t>(n);
        return n;
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }

private:
    std::size_t limit_;
    std::size_t held_ = 0;
};

}  // namespace vesk::cli::testing_support
