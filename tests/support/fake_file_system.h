#pragma once
// A file system for tests, built from a literal description of a tree, one entry a line:
//
//     a.txt           100              a file of 100 on-disk bytes in the root
//     docs/                            a folder (parents are created as needed)
//     docs/b.bin      4096
//     locked/         !fail Access is denied.
//     boom/           !throw disk on fire    (an exception with that text; no text: an empty one)
//     odd/            !throw-other           (an exception that is not a std::exception)
//     slow/           !delay 20              (the listing takes 20 ms)
//     junction/       !nodescend             (listed as a folder the scan must not enter)
//     /               !fail Gone             (attributes of the root itself)
//
// Entries are listed in the order of the description. Paths join with '/', under the root "root".
// A folder that is not described lists as empty, like a folder deleted before its listing.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_system.h"

namespace vesk::testing {

class FakeFileSystem : public FileSystem {
public:
    explicit FakeFileSystem(std::string_view description = {}, std::string root = "root");

    void add_file(std::string_view rel_path, std::uint64_t size);
    void add_folder(std::string_view rel_path, std::string_view attributes = {});

    const PlatformPath& root() const { return root_; }
    PlatformPath path(std::string_view rel_path) const;

    // Called at the start of every listing, before anything else (for example to set a cancel flag).
    std::function<void(const PlatformPath&)> on_read;

    ReadDirResult read_dir(const PlatformPath& folder, const std::atomic<bool>& cancel) const override;
    std::string display_name(const PlatformPath& path) const override;
    bool is_protected_location(const PlatformPath& path) const override;

    std::uint64_t reads() const { return reads_.load(); }

private:
    struct Child {
        std::string name;
        bool is_dir;
        std::uint64_t size;
    };
    struct Folder {
        std::vector<Child> children;
        std::string fail, throw_text;
        bool throws = false, throws_other = false, descend = true;
        int delay_ms = 0;
    };
    Folder& ensure_folder(const PlatformPath& path);
    static std::pair<PlatformPath, std::string> split(const PlatformPath& path);

    PlatformPath root_;
    std::map<PlatformPath, Folder> folders_;
    mutable std::atomic<std::uint64_t> reads_{0};
};

}  // namespace vesk::testing
