#pragma once
// The scanned tree as a table of folders in CSV (RFC 4180), for spreadsheets.

#include <iosfwd>
#include <string>

#include "core/scan_tree.h"

namespace vesk::cli {

inline constexpr char CSV_HEADER[] = "path,size,own_size,files,folders,unreadable\r\n";

// Appends `path` as one CSV field: escaped as append_escaped_path writes it (so no name can end a
// record or reach a terminal as a command, and every field decodes to one path), then quoted, with
// its quotes doubled, when it holds a quote, a comma or a semicolon (the list separator of many
// locales) or starts or ends with a space. A leading "=", "+", "-" or "@" is kept: the table holds
// the names as they are, and every path but a relative root starts with a drive letter, "\\" or "/".
void append_csv_field(std::string& out, PlatformPathView path);
// Appends a text already shown escaped as one field, quoted as append_csv_field quotes.
void append_shown_field(std::string& out, std::string_view field);

// CSV_HEADER, then one record per folder, the root first and each folder before its sub-folders in
// the tree's child order: its path (shown as cli/shown_path.h shows it, then quoted as
// append_csv_field quotes), its size and own size in bytes, the files and folders below it
// at any depth, and 1 when its listing failed (so what it holds is not counted), else 0. Records end
// with CRLF. Any depth is fine. A listed folder is written when its id is in range and above its
// parent's and it names that parent as its own, and only once: so a damaged tree still ends, and no
// folder is written twice. Written to `sink` in chunks of about 64 KB, so memory does not follow the
// size of the output; false when the stream failed.
[[nodiscard]] bool write_tree_csv(std::ostream& sink, const ScanTree& tree, PlatformPathView root_path);

}  // namespace vesk::cli
