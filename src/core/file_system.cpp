/*
 * Turns a directory listing into what its callers keep: a path for one entry, one vector of
 * entries, a scan's totals and folder names, or a folder's files alone. The default stage_dir and
 * list_files both start from read_dir and hand its error back before any entry is used.
 * stage_listing then splits the entries, sending files to the FileCollector and folder names to
 * the StagedListing.
 */
#include "core/file_system.h"

#include <algorithm>
#include <iterator>

#include "core/name_units.h"
#include "core/saturating.h"

namespace vesk {

bool is_skipped_folder_name(std::string_view name) {
    for (std::string_view skipped : SKIPPED_FOLDER_NAMES)
        if (equals_ascii_ci(name, skipped)) return true;
    return false;
}

// `folder` is a copy, joined in place and returned, so the caller's path is unchanged.
PlatformPath entry_path(const FileSystem& fs, PlatformPath folder, const DirEntry& e) {
    PlatformPath scratch;
    fs.join_rule()(folder, name_units(e.name, e.units, scratch));
    return folder;
}

void ListingCollector::push(DirEntry&& e) {
    if (blocks_.empty() || blocks_.back().size() == BLOCK) {
        blocks_.emplace_back();
        // The 4097th entry opens a second block, reserved whole so that filling it never moves its
        // entries.
        if (blocks_.size() > 1) blocks_.back().reserve(BLOCK);  // the first grows as push_back would
    }
    blocks_.back().push_back(std::move(e));
    ++size_;
}

std::vector<DirEntry> ListingCollector::take() {
    std::vector<DirEntry> all;
    if (blocks_.size() == 1) {
        all = std::move(blocks_.front());
    } else if (!blocks_.empty()) {
        all.reserve(size_);
        for (std::vector<DirEntry>& block : blocks_) {
            std::move(block.begin(), block.end(), std::back_inserter(all));
            // Swapping with a temporary frees the block's memory now; clear() would keep its
            // capacity until the end.
            std::vector<DirEntry>().swap(block);
        }
    }
    blocks_.clear();
    size_ = 0;
    return all;
}

StagedListing stage_listing(std::vector<DirEntry>& entries) {
    FileCollector unused;
    return stage_listing(entries, unused);
}

StagedListing stage_listing(std::vector<DirEntry>& entries, FileCollector& files) {
    StagedListing staged;
    std::size_t entering = 0;
    for (const DirEntry& e : entries) entering += e.is_dir && e.descend;
    staged.names.reserve(entering);
    for (DirEntry& e : entries) {
        if (!e.is_dir) {
            staged.own_size = sat_add(staged.own_size, e.size);
            staged.files = sat_add(staged.files, 1);
            files.add(e.name, e.units, e.size, e.modified);
        } else if (e.descend) {
            // A directory with `descend` false reaches neither branch: it adds no name, size or
            // file count.
            staged.names.emplace_back(e.name, e.units);
        }
    }
    return staged;
}

StagedListingResult FileSystem::stage_dir(const PlatformPath& folder, const std::atomic<bool>& cancel,
                                          FileCollector& files) const {
    ReadDirResult r = read_dir(folder, cancel);
    if (!r) return std::move(r).error();
    return stage_listing(r.value(), files);
}

StagedListingResult FileSystem::stage_dir(const PlatformPath& folder, const std::atomic<bool>& cancel) const {
    FileCollector unused;
    // Opens a listing for the files to go into; never committed, it goes with the collector.
    unused.begin_listing(0, 0);
    return stage_dir(folder, cancel, unused);
}

ListFilesResult FileSystem::list_files(const PlatformPath& folder) const {
    const std::atomic<bool> never{false};
    ReadDirResult r = read_dir(folder, never);
    if (!r) return std::move(r).error();
    std::vector<ListedFile> files;
    for (DirEntry& e : r.value()) {
        if (e.is_dir) continue;
        // Made before the move below, since entry_path reads e.name.
        PlatformPath path = entry_path(*this, folder, e);
        files.push_back(ListedFile{std::move(e.name), std::move(path), e.size});
    }
    return files;
}

}  // namespace vesk
