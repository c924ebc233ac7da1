/*
 * Renders a scanned tree's largest files and its space by type as report text, JSON members or one
 * CSV table. Entries are taken in the order the tree holds them; nothing is sorted here. A file is
 * kept as a folder id and a name, so its path is rebuilt for each entry from the folder's path and
 * the tree's join rule. The report and the CSV use the escaped form of a path, while the JSON
 * starts from the plain path and leaves escaping to append_json_string.
 */
#include "cli/file_lists.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "cli/chunked_writer.h"
#include "cli/csv_output.h"
#include "cli/escape.h"
#include "cli/json_output.h"
#include "cli/shown_path.h"
#include "core/format.h"
#include "core/name_units.h"
#include "core/utc_time.h"

namespace vesk::cli {
namespace {

// Text already as wide as the column is returned whole, never cut: a long value shifts its line
// instead of losing digits.
std::string pad_left(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// The smaller of the number asked for and the number kept, 0 when none was asked for: 50 asked
// with 20 kept gives 20. The result never exceeds the vector's size, so the cast loses nothing and
// callers may index up to it.
std::size_t shown_count(const ScanTree& tree, const FileListsAsked& asked) {
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(asked.largest.value_or(0), tree.file_stats.largest.size()));
}

// The caller supplies `scratch` and must keep it alive as long as the returned view is used, since
// the view may point into it.
PlatformPathView units_of(const LargeFile& file, PlatformPath& scratch) {
    return name_units(file.name.text(), file.name.units(), scratch);
}

// `key` is written without escaping, so it must be plain text such as the literals passed here.
// The last member of an object passes false for `comma`, as JSON allows none before the closing
// brace.
void append_number(std::string& out, std::string_view key, std::uint64_t value, bool comma = true) {
    out.push_back('"');
    out.append(key);
    out += "\":";
    out += std::to_string(value);
    if (comma) out.push_back(',');
}

}  // namespace

std::string iso8601_utc(std::int64_t seconds) {
    const UtcTime t = utc_time(seconds);
    char text[96];
    // 0 gives 1970-01-01T00:00:00Z. The buffer holds even the widest values: 20 characters of
    // year, five ints of 11 and 6 separators make 81, plus the terminator.
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02dZ", static_cast<long long>(t.year),
                  t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

PlatformPath file_path(const ScanTree& tree, const LargeFile& file) {
    PlatformPath path = node_path(tree, file.folder);
    PlatformPath scratch;
    tree.join_rule(path, units_of(file, scratch));
    return path;
}

// join_shown extends the plain path and the shown text together, so both are built for the folder
// first; only the shown text is returned.
std::string shown_file_path(const ScanTree& tree, const LargeFile& file) {
    std::string shown = shown_node_path(tree, file.folder);
    PlatformPath path = node_path(tree, file.folder);
    PlatformPath scratch;
    join_shown(path, shown, tree.join_rule, units_of(file, scratch));
    return shown;
}

std::string shown_type(const TypeStats& type) {
    // The flag is tested before the extension, so an entry that gathers other extensions is never
    // reported as having none.
    if (type.other_extensions) return std::string(OTHER_EXTENSIONS_NAME);
    if (type.extension.empty()) return std::string(NO_EXTENSION_NAME);
    std::string out = ".";
    append_escaped(out, type.extension, EscapedPart::Name);
    return out;
}

std::string file_lists_text(const ScanTree& tree, const FileListsAsked& asked) {
    std::string out;
    // Tests whether a number was given, not its value: asking for 0 still prints the title, with
    // no lines below it.
    if (asked.largest) {
        out += "\nLargest files\n";
        const std::size_t n = shown_count(tree, asked);
        for (std::size_t i = 0; i < n; ++i) {
            const LargeFile& f = tree.file_stats.largest[i];
            // The path comes last because its length varies; the padded size before it keeps the
            // columns aligned.
            out += pad_left(format_size(f.size), 10) + "  " + iso8601_utc(f.modified) + "  " +
                   shown_file_path(tree, f) + "\n";
        }
    }
    if (asked.types) {
        out += "\nTypes\n";
        for (const TypeStats& t : tree.file_stats.types)
            out += pad_left(format_size(t.size), 10) + "  " + pad_left(format_count(t.files), 11) + "  " +
                   pad_left(std::string(category_name(t.category)), 13) + "  " + shown_type(t) + "\n";
    }
    return out;
}

// Each member brings its own leading comma, so the caller must already have written a member of
// the same object and left no comma after it.
void append_file_lists_json(std::string& out, const ScanTree& tree, const FileListsAsked& asked) {
    if (asked.largest) {
        out += ",\"largest_files\":[";
        const std::size_t n = shown_count(tree, asked);
        for (std::size_t i = 0; i < n; ++i) {
            const LargeFile& f = tree.file_stats.largest[i];
            if (i > 0) out.push_back(',');
            out += "{\"path\":";
            // The plain path, not the shown one: a shown path already holds escapes, and their
            // backslashes would be escaped a second time.
            append_json_string(out, path_to_text(file_path(tree, f)));
            out.push_back(',');
            append_number(out, "size", f.size);
            out += "\"modified\":";
            append_json_string(out, iso8601_utc(f.modified));
            out.push_back('}');
        }
        out.push_back(']');
    }
    if (asked.types) {
        out += ",\"types\":[";
        bool first = true;
        for (const TypeStats& t : tree.file_stats.types) {
            if (!first) out.push_back(',');
            first = false;
            out += "{\"extension\":";
            // null and "" stay distinct, so a reader can tell the gathered extensions from files
            // without one.
            if (t.other_extensions)
                out += "null";
            else
                append_json_string(out, t.extension);
            out += ",\"category\":";
            append_json_string(out, category_name(t.category));
            out.push_back(',');
            append_number(out, "size", t.size);
            append_number(out, "files", t.files, false);
            out.push_back('}');
        }
        out.push_back(']');
    }
}

// Writes a single table, as the two have different columns: when both lists are asked for, the
// largest files win and the types are not written.
bool write_file_list_csv(std::ostream& sink, const ScanTree& tree, const FileListsAsked& asked) {
    ChunkedWriter writer(sink);
    std::string& out = writer.text();
    if (asked.largest) {
        out += LARGEST_FILES_CSV_HEADER;
        const std::size_t n = shown_count(tree, asked);
        for (std::size_t i = 0; i < n; ++i) {
            const LargeFile& f = tree.file_stats.largest[i];
            append_shown_field(out, shown_file_path(tree, f));
            out += "," + std::to_string(f.size) + "," + iso8601_utc(f.modified) + "\r\n";
            // Called after a complete record. `out` refers to the writer's own buffer, so text
            // appended in the next round goes to the same place.
            writer.write_if_full();
        }
    } else {
        out += TYPES_CSV_HEADER;
        for (const TypeStats& t : tree.file_stats.types) {
            append_shown_field(out, shown_type(t));
            out += ",";
            append_shown_field(out, category_name(t.category));
            out += "," + std::to_string(t.size) + "," + std::to_string(t.files) + "\r\n";
            writer.write_if_full();
        }
    }
    return writer.finish();
}

}  // namespace vesk::cli
