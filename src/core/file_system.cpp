#include "core/file_system.h"

#include <algorithm>

namespace vesk {

bool is_skipped_folder_name(std::string_view name) {
    for (std::string_view skipped : SKIPPED_FOLDER_NAMES)
        if (equals_ascii_ci(name, skipped)) return true;
    return false;
}

PlatformPath entry_path(const FileSystem& fs, PlatformPath folder, const DirEntry& e) {
    fs.join_rule()(folder, name_units(e));
    return folder;
}

ListFilesResult FileSystem::list_files(const PlatformPath& folder) const {
    const std::atomic<bool> never{false};
    ReadDirResult r = read_dir(folder, never);
    if (!r) return std::move(r).error();
    std::vector<ListedFile> files;
    for (DirEntry& e : r.value()) {
        if (e.is_dir) continue;
        PlatformPath path = entry_path(*this, folder, e);
        files.push_back(ListedFile{std::move(e.name), std::move(path), e.size});
    }
    return files;
}

}  // namespace vesk
