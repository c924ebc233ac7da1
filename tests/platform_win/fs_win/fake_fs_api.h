#pragma once
// Fabricated system answers for listings: what Wine cannot produce (compressed, sparse, offline and
// placeholder files, access denied, listings breaking off, UNC volumes).

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform_win/fs_win/fs_api.h"

namespace vesk::testing {

using fs::ClusterAnswer;
using fs::CompressedSizeAnswer;
using fs::DirectorySearch;
using fs::FileIdentity;
using fs::WidePath;

struct FakeEntry {
    std::wstring name;
    std::uint32_t attributes = 0x20;
    std::uint64_t logical_size = 0;
    std::uint64_t last_write = 0;  // FILETIME ticks
};

struct FakeListing {
    std::vector<FakeEntry> entries;
    std::uint32_t end_code = 18;  // ERROR_NO_MORE_FILES: the listing is complete
};

class FakeFsApi : public fs::FsApi {
public:
    // Patterns as read_dir builds them (\\?\C:\x\*) to what the search gives, or the code it fails with.
    std::map<std::wstring, FakeListing> listings;
    std::map<std::wstring, std::uint32_t> open_errors;
    std::map<std::wstring, bool> directories;  // is_directory answers; unknown paths are not directories
    std::map<std::wstring, CompressedSizeAnswer> compressed;
    std::map<std::wstring, ClusterAnswer> clusters;
    std::map<std::wstring, FileIdentity> identities;  // extended paths that can be opened
    std::uint32_t drives = 0;                         // local_drives' answer
    // Called with the index of every entry handed out, before it is handed out.
    std::function<void(std::size_t)> on_entry;

    Result<std::unique_ptr<DirectorySearch>, std::uint32_t> open_search(
        const WidePath& pattern) const override;
    bool is_directory(const WidePath& path) const override;
    CompressedSizeAnswer compressed_size(const WidePath& extended_path) const override;
    ClusterAnswer cluster_geometry(const WidePath& volume_root) const override;
    std::optional<FileIdentity> identity(const WidePath& extended_path) const override;
    std::uint32_t local_drives() const override { return drives; }

    // What was asked, in order.
    mutable std::vector<std::wstring> patterns, directory_queries, compressed_queries, cluster_queries;
    mutable std::size_t entries_handed_out = 0;
};

}  // namespace vesk::testing
