#include "platform_posix/deep_folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace vesk::posix {

DeepFolders::Base DeepFolders::base_for(const PlatformPath& path) const {
    std::lock_guard lock(mutex_);
    // Deepest first, so that the one name compare that succeeds is usually the only one made: down a
    // chain, every kept folder is a prefix of the path.
    Kept* candidates[CAPACITY];
    std::size_t count = 0;
    for (Kept& k : kept_)
        if (k.path.size() < path.size() && path[k.path.size()] == '/') candidates[count++] = &k;
    std::sort(candidates, candidates + count,
              [](const Kept* a, const Kept* b) { return a->path.size() > b->path.size(); });
    Kept* best = nullptr;
    for (std::size_t i = 0; i < count && best == nullptr; ++i)
        if (path.compare(0, candidates[i]->path.size(), candidates[i]->path) == 0) best = candidates[i];
    if (best == nullptr) return {};
    unique_fd fd(::fcntl(best->fd.get(), F_DUPFD_CLOEXEC, 0));
    if (!fd) return {};  // out of descriptors: the path is opened from its start
    best->used = ++clock_;
    std::size_t offset = best->path.size();
    while (offset < path.size() && path[offset] == '/') ++offset;
    return {std::move(fd), offset};
}

void DeepFolders::keep(const PlatformPath& path, int fd) const {
    std::lock_guard lock(mutex_);
    for (Kept& k : kept_)
        if (k.path == path) {
            k.used = ++clock_;
            return;
        }
    unique_fd copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!copy) return;  // nothing kept: the next one deeper is opened from its start
    try {
        if (kept_.size() < CAPACITY) {
            kept_.push_back(Kept{path, std::move(copy), ++clock_});
            return;
        }
        Kept* oldest = &kept_.front();
        for (Kept& k : kept_)
            if (k.used < oldest->used) oldest = &k;
        oldest->path = path;
        oldest->fd = std::move(copy);
        oldest->used = ++clock_;
    } catch (...) {
        // Out of memory for the path: keep nothing (the copy closes), as when out of descriptors.
    }
}

}  // namespace vesk::posix
