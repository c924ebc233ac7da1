#pragma once
// Folders whose paths are longer than the system takes in one call, kept open so that a folder below
// one of them is opened relative to it. Opening a deep folder by its whole path in steps costs a
// lookup of every name on the way, so a scan down a chain of 20,000 folders would look up some 200
// million names; relative to a folder kept from the level above, each costs a few.
//
// A kept folder is the folder its path named when it was opened: if it is moved meanwhile, what is
// opened below it is what lies below it now, as with any folder that moves while a scan walks it.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/native_path.h"
#include "platform_posix/unique_fd.h"

namespace vesk::posix {

class DeepFolders {
public:
    DeepFolders() = default;
    DeepFolders(const DeepFolders&) = delete;
    DeepFolders& operator=(const DeepFolders&) = delete;

    struct Base {
        unique_fd fd;            // the caller's own descriptor; empty when none is kept
        std::size_t offset = 0;  // where the rest of the path starts, after the kept folder's path
    };
    // The deepest kept folder whose path, followed by a slash, starts `path`.
    Base base_for(const PlatformPath& path) const;

    // Keeps a copy of `fd` (which stays the caller's), the folder at `path`, in place of the one used
    // longest ago.
    void keep(const PlatformPath& path, int fd) const;

    static constexpr std::size_t CAPACITY = 16;  // twice the most workers a scan starts by default

private:
    struct Kept {
        PlatformPath path;
        unique_fd fd;
        std::uint64_t used;
    };
    mutable std::mutex mutex_;
    mutable std::vector<Kept> kept_;
    mutable std::uint64_t clock_ = 0;
};

}  // namespace vesk::posix
