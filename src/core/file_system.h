#pragma once
// The interface through which the core reaches the disk. One instance is shared by every scan
// thread, which call it concurrently.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform_path.h"
#include "core/result.h"

namespace vesk {

struct DirEntry {
    std::string name;    // UTF-8, with U+FFFD for what cannot be converted
    PlatformPath path;   // the listed folder's path joined with name
    std::uint64_t size;  // on-disk bytes of a file; 0 for a directory
    bool is_dir;
    bool descend;  // a directory the scan is to enter; always false for a file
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

    // Only the files of one folder, in listing order (for the window's folder list).
    virtual ReadDirResult list_files(const PlatformPath& folder) const;

    // The name shown for a scanned root.
    virtual std::string display_name(const PlatformPath& path) const = 0;

    // Whether moving this path to the Recycle Bin must be refused.
    virtual bool is_protected_location(const PlatformPath& path) const = 0;
};

}  // namespace vesk
