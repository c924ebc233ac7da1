#pragma once
// The files a scan kept, as vesk-cli prints them: the largest files of the tree (--largest N) and the
// space by type (--types), in the text report, the JSON and as CSV tables of their own.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/cli_options.h"
#include "core/scan_tree.h"

namespace vesk::cli {

inline constexpr char LARGEST_FILES_CSV_HEADER[] = "path,size,modified\r\n";
inline constexpr char TYPES_CSV_HEADER[] = "extension,category,size,files\r\n";

// "2026-12-26T01:02:03Z": seconds since 1970 as an ISO 8601 date and time in UTC.
std::string iso8601_utc(std::int64_t seconds);

// The path of a listed file: its folder's path with its name joined on by the tree's rule.
PlatformPath file_path(const ScanTree& tree, const LargeFile& file);
// The same shown as vesk-cli shows paths: the folder's path, then the name escaped as a name.
std::string shown_file_path(const ScanTree& tree, const LargeFile& file);

// How a type is named in the report and the CSV: ".mp4" (escaped as a name), "no extension" or
// "other extensions", which no extension can be mistaken for.
std::string shown_type(const TypeStats& type);

// The report's sections, each opened by a blank line and its title: "Largest files" (size, last
// write, path, one a line) and "Types" (size, files, category, type, largest first). Lines end with LF.
std::string file_lists_text(const ScanTree& tree, const FileListsAsked& asked);

// The JSON members `"largest_files":[{"path","size","modified"}...]` and
// `"types":[{"extension","category","size","files"}...]` that were asked for, each preceded by a
// comma. The extension is without its dot, "" for none, null for "other extensions".
void append_file_lists_json(std::string& out, const ScanTree& tree, const FileListsAsked& asked);

// The asked list as its own CSV table, header first, records ending with CRLF: the largest files
// when `asked.largest` is set, else the types. False when the stream failed.
[[nodiscard]] bool write_file_list_csv(std::ostream& sink, const ScanTree& tree, const FileListsAsked& asked);

}  // namespace vesk::cli
