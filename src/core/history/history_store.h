#pragma once
// The history store: one file per scanned root in one folder, the last MAX_SNAPSHOTS snapshots of
// that root in it, at most MAX_HISTORY_ROOTS files (the least recently scanned roots go first).
// Files are written beside their place and renamed into it, so a crash or a full disk leaves the old
// file or the new one, never a mix; a file that cannot be read counts as no history.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/history/snapshot.h"
#include "core/platform_path.h"
#include "core/result.h"

namespace vesk {

inline constexpr std::size_t MAX_HISTORY_ROOTS = 64;
inline constexpr char HISTORY_FILE_SUFFIX[] = ".vhist";

// The form in which two spellings of a root are the same root: separators as "/", repeated and
// trailing separators dropped, and on Windows the whole path lower-cased (its file systems ignore case).
std::string root_comparison_form(PlatformPathView root);

// The file name of a root's history: 16 hex digits of a hash of its comparison form, and the suffix.
std::string history_file_name(PlatformPathView root);

// The history folder of this platform, from its environment (`env` answers a variable's value):
// %LOCALAPPDATA%\Vesk\history on Windows, $XDG_STATE_HOME/vesk/history elsewhere, with
// $HOME/.local/state when XDG_STATE_HOME is unset or not absolute. None when neither is known.
std::optional<PlatformPath> default_history_folder(
    const std::function<std::optional<PlatformPath>(std::string_view)>& env);

class HistoryStore {
public:
    explicit HistoryStore(PlatformPath folder) : folder_(std::move(folder)) {}

    const PlatformPath& folder() const { return folder_; }

    // The newest snapshot of `root`; none when there is none or its file is missing, damaged, of a
    // later version or of another root.
    std::optional<Snapshot> latest(PlatformPathView root) const;

    // Adds the snapshot as its root's newest, keeping the MAX_SNAPSHOTS − 1 newest readable ones
    // before it, then drops the files of the least recently scanned roots beyond MAX_HISTORY_ROOTS.
    // The failure's text when the new file could not be written (the old one is then untouched).
    Result<void> record(const Snapshot& snapshot) const;

private:
    PlatformPath folder_;
};

}  // namespace vesk
