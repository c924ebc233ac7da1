#include "core/file_system.h"

#include <algorithm>

namespace vesk {

bool is_skipped_folder_name(std::string_view name) {
    for (std::string_view skipped : SKIPPED_FOLDER_NAMES)
        if (equals_ascii_ci(name, skipped)) return true;
    return false;
}

ReadDirResult FileSystem::list_files(const PlatformPath& folder) const {
    const std::atomic<bool> never{false};
    ReadDirResult r = read_dir(folder, never);
    if (!r) return r;
    std::vector<DirEntry>& entries = r.value();
    std::erase_if(entries, [](const DirEntry& e) { return e.is_dir; });
    return r;
}

}  // namespace vesk
