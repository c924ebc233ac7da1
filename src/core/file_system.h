#pragma once
// The interface through which the core reaches the disk. One instance is shared by every scan
// thread, which call it concurrently.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_stats.h"
#include "core/folder_name.h"
#include "core/native_path.h"
#include "core/result.h"

namespace vesk {

// One entry of a listing. Its path is not kept: entry_path makes it from the folder's path and the
// name's units (name_units) where it is needed, so a listing costs no full path per entry.
struct DirEntry {
    std::string name;    // UTF-8, with U+FFFD for what cannot be converted
    PlatformPath units;  // the name's own units when `name` does not spell them exactly, else empty
    std::uint64_t size;  // on-disk bytes of a file; 0 for a directory
    bool is_dir;
    bool descend;               // a directory the scan is to enter; always false for a file
    std::int64_t modified = 0;  // a file's last write, seconds since 1970-01-01 UTC
};

class FileSystem;

// The path of entry `e` of the listing of `folder`, by the file system's join rule.
PlatformPath entry_path(const FileSystem& fs, PlatformPath folder, const DirEntry& e);

// Gathers a listing entry by entry. One vector grown by doubling would hold its old and new blocks
// side by side when it passes a million entries (120 MB at once for 80 MB of entries); past its first
// block this one fills blocks of a fixed size and take() moves them into one vector of the exact size,
// freeing each block as it goes. A listing within one block is that block, as push_back would build it.
class ListingCollector {
public:
    void push(DirEntry&& e);
    std::vector<DirEntry> take();

private:
    static constexpr std::size_t BLOCK = 4096;
    std::vector<std::vector<DirEntry>> blocks_;
    std::size_t size_ = 0;
};

// A file of the window's folder list, with the path that Reveal and Recycle hand to the shell.
struct ListedFile {
    std::string name;
    PlatformPath path;  // the listed folder's path joined with the name's units
    std::uint64_t size;
};

// A listing that did not complete: cancelled, or failed with the message a user is shown.
struct ReadDirError {
    enum class Kind { Cancelled, Failed };
    Kind kind;
    std::string message;  // empty when cancelled

    static ReadDirError cancelled() { return {Kind::Cancelled, {}}; }
    static ReadDirError failed(std::string message) { return {Kind::Failed, std::move(message)}; }
    bool is_cancelled() const noexcept { return kind == Kind::Cancelled; }
};

using ReadDirResult = Result<std::vector<DirEntry>, ReadDirError>;

// What a scan keeps of a listing: the names of the folders to enter, in listed order, and the
// files' totals; 20 bytes a folder instead of an entry per item while it waits to be merged.
struct StagedListing {
    std::vector<FolderName> names;
    std::uint64_t own_size = 0;  // saturated
    std::uint64_t files = 0;
};
using StagedListingResult = Result<StagedListing, ReadDirError>;

// Moves the names of the folders to enter out of `entries` and sums its files.
StagedListing stage_listing(std::vector<DirEntry>& entries);
// The same, handing each file to `files` (FileCollector::add) in listed order.
StagedListing stage_listing(std::vector<DirEntry>& entries, FileCollector& files);
using ListFilesResult = Result<std::vector<ListedFile>, ReadDirError>;

// Checked once before listing and once every this many entries, while listing and while merging.
inline constexpr std::uint64_t CANCEL_CHECK_INTERVAL = 256;

// Folders that every file system lists but never enters (the system's own, which a user cannot
// clear), matched ignoring ASCII case, as Windows names them.
inline constexpr std::array<std::string_view, 3> SKIPPED_FOLDER_NAMES = {"System Volume Information",
                                                                         "$WinREAgent", "Config.Msi"};

bool is_skipped_folder_name(std::string_view name);

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The folder's entries in the order the system lists them, or why there are none.
    virtual ReadDirResult read_dir(const PlatformPath& folder, const std::atomic<bool>& cancel) const = 0;

    // What a scan keeps of the folder's listing, each file handed to `files` (FileCollector::add) as
    // it is listed; the caller begins and ends the collector's listing. By default read_dir's
    // listing, staged; a file system may make it without an entry for each file.
    virtual StagedListingResult stage_dir(const PlatformPath& folder, const std::atomic<bool>& cancel,
                                          FileCollector& files) const;
    // The same, the files themselves left aside.
    StagedListingResult stage_dir(const PlatformPath& folder, const std::atomic<bool>& cancel) const;
    // Only the files of one folder, in listing order (for the window's folder list).
    virtual ListFilesResult list_files(const PlatformPath& folder) const;

    // How this file system makes an entry's path from its folder's path and its name's units.
    virtual JoinRule join_rule() const { return &join_with_slash; }

    // The name shown for a scanned root.
    virtual std::string display_name(const PlatformPath& path) const = 0;

    // Whether moving this path to the Recycle Bin must be refused.
    virtual bool is_protected_location(const PlatformPath& path) const = 0;
};

}  // namespace vesk
