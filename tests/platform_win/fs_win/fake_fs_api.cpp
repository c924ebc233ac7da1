/*
 * Stands in for the Win32 file system in tests by answering from tables that the test fills.
 * Listings, folders, sizes, clusters and identities are looked up by the path passed in, and a
 * path that is not in its table gets a failure or an empty answer. Most queries are also recorded,
 * so a test can check what was asked and in which order.
 */
#include "fake_fs_api.h"

namespace vesk::testing {

using fs::DirectorySearch;
using fs::FileIdentity;
using fs::FoundEntry;
using fs::WidePath;

namespace {

// Refers to the api and the listing without copying them, so both must outlive the search. After
// the last entry each further call returns end_code again.
class FakeSearch : public DirectorySearch {
public:
    FakeSearch(const FakeFsApi& api, const FakeListing& listing) : api_(api), listing_(listing) {}
    std::uint32_t next(FoundEntry& entry) override {
        if (index_ >= listing_.entries.size()) return listing_.end_code;
        // Runs before the entry is read, so a change the callback makes to that entry is still
        // handed out.
        if (api_.on_entry) api_.on_entry(index_);
        const FakeEntry& e = listing_.entries[index_++];
        ++api_.entries_handed_out;
        entry.name = e.name;
        entry.attributes = e.attributes;
        entry.logical_size = e.logical_size;
        entry.last_write = e.last_write;
        return 0;
    }

private:
    const FakeFsApi& api_;
    const FakeListing& listing_;
    std::size_t index_ = 0;
};

}  // namespace

Result<std::unique_ptr<DirectorySearch>, std::uint32_t> FakeFsApi::open_search(
    const WidePath& pattern) const {
    // Recorded before any lookup, so failed opens are seen too. An error set for a pattern wins
    // over a listing for it.
    patterns.push_back(pattern);
    if (auto it = open_errors.find(pattern); it != open_errors.end()) return it->second;
    auto it = listings.find(pattern);
    if (it == listings.end()) return std::uint32_t{3};  // ERROR_PATH_NOT_FOUND
    return std::unique_ptr<DirectorySearch>(std::make_unique<FakeSearch>(*this, it->second));
}

bool FakeFsApi::is_directory(const WidePath& path) const {
    directory_queries.push_back(path);
    auto it = directories.find(path);
    return it != directories.end() && it->second;
}

CompressedSizeAnswer FakeFsApi::compressed_size(const WidePath& extended_path) const {
    compressed_queries.push_back(extended_path);
    auto it = compressed.find(extended_path);
    // All ones with a nonzero error is the form compressed_size_from takes for a failure.
    return it != compressed.end() ? it->second : CompressedSizeAnswer{0xFFFFFFFFu, 0, 2};
}

ClusterAnswer FakeFsApi::cluster_geometry(const WidePath& volume_root) const {
    cluster_queries.push_back(volume_root);
    auto it = clusters.find(volume_root);
    return it != clusters.end() ? it->second : ClusterAnswer{};
}

std::optional<FileIdentity> FakeFsApi::identity(const WidePath& extended_path) const {
    auto it = identities.find(extended_path);
    if (it == identities.end()) return std::nullopt;
    return it->second;
}

}  // namespace vesk::testing
