#pragma once
// The scanned tree as one JSON object, for scripts.

#include <iosfwd>
#include <string>
#include <string_view>

#include "cli/cli_options.h"
#include "core/history/changes.h"
#include "core/scan_tree.h"

namespace vesk::cli {

// Appends `text` (UTF-8) as a JSON string literal: quotes, backslashes and the characters
// is_escaped_character holds (controls, bidirectional formatting characters, line and paragraph
// separators) are escaped, everything else is kept as UTF-8. JSON holds only Unicode text, so
// ill-formed UTF-8 is written as U+FFFD.
void append_json_string(std::string& out, std::string_view text);

// Writes the tree to `sink` as one JSON object: {"path", "size", "files", "folders", "unreadable",
// "unreadable_folders", "elapsed_ms", "own_size", "file_count", "children"}, "unreadable_folders" the
// paths of the unreadable folders (in the order of their units), each child a folder object {"name",
// "size", "own_size", "file_count", "children"} in the tree's child order. Ends with a newline. With
// a previous scan to compare with, every folder (the root too) also has "change": its signed change
// in bytes, or "new". Any depth is fine. A listed folder is written when its id is in range and
// above its parent's and it names that parent as its own, and only once: so a damaged tree still
// ends, and no folder is written twice. The lists of files asked for follow as top-level members
// (cli/file_lists.h). Written in chunks of about 64 KB, so memory does not follow
// the size of the output; false when the stream failed.
[[nodiscard]] bool write_tree_json(std::ostream& sink, const ScanTree& tree, PlatformPathView root_path,
                                   const Baseline* baseline = nullptr, const FileListsAsked& lists = {});

}  // namespace vesk::cli
