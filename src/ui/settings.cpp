/*
 * Reads and writes the settings as text: key=value lines under [section] headings, with [vesk] and
 * its version first and [end] last. parse_settings splits the text into lines and hands each pair
 * to a Reader, which checks and collects the values; finish then checks what only the whole file
 * can show and gives the result. Unknown keys are passed over, but a bad value in a known one
 * refuses the whole file. settings_text writes the same format, and paths go through an escape and
 * unescape pair that must stay inverse to each other.
 */
#include "ui/settings.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace vesk::ui {
namespace {

constexpr char HEX[] = "0123456789ABCDEF";

// A screen coordinate further out than this is no placement any monitor gives.
constexpr std::int64_t MAX_COORDINATE = 1'000'000;
// Nor is a pane or a column wider than this (pixels at 96 DPI).
constexpr std::int64_t MAX_PANE_SIZE = 32'767;

// The [panes] keys, each with its field and the smallest value it may hold (0: the layout's share).
struct PaneKey {
    std::string_view key;
    std::int32_t PaneSizes::*field;
    std::int32_t least;
};
// Reading and writing both walk this table, so a pane size added here is handled in both
// directions.
constexpr PaneKey PANE_KEYS[] = {
    {"tree", &PaneSizes::tree_width, 0},
    {"list", &PaneSizes::list_height, 0},
    {"size", &PaneSizes::size_width, MIN_COLUMN_WIDTH},
    {"change", &PaneSizes::change_width, MIN_COLUMN_WIDTH},
    {"percent", &PaneSizes::percent_width, MIN_COLUMN_WIDTH},
    {"items", &PaneSizes::items_width, MIN_COLUMN_WIDTH},
};

// Writes a fixed number of digits, highest first and padded with zeros: 7 in two digits is 07. The
// reader relies on the fixed width to know where an escape ends.
void append_hex(std::string& out, std::uint32_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(HEX[(value >> shift) & 0xF]);
}

// Does not limit the length: more than eight digits would push the high ones out, and empty text
// gives 0. The caller passes a slice of exactly the escape's width.
std::optional<std::uint32_t> parse_hex(std::string_view text) {
    std::uint32_t value = 0;
    for (const char c : text) {
        value <<= 4;
        if (c >= '0' && c <= '9')
            value |= static_cast<std::uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            value |= static_cast<std::uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            value |= static_cast<std::uint32_t>(c - 'a' + 10);
        else
            return std::nullopt;
    }
    return value;
}

// A raw line break would end the settings line early, and a backslash starts an escape. The reader
// uses the same test to refuse raw control characters.
constexpr bool must_escape(char32_t c) noexcept {
    return c < 0x20 || c == 0x7F || c == '\\';
}

// The whole text must be the number: "12px", a leading space or plus sign, and a value too large
// for T are all refused.
template <class T>
std::optional<T> parse_integer(std::string_view text) {
    T value{};
    if (text.empty() || text.size() > 24) return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<bool> parse_flag(std::string_view text) {
    if (text == "1") return true;
    if (text == "0") return false;
    return std::nullopt;
}

std::optional<std::int32_t> parse_coordinate(std::string_view text) {
    // Parsed as 64 bits and checked against the range first, so the narrowing below cannot change
    // the value.
    const auto value = parse_integer<std::int64_t>(text);
    if (!value || *value < -MAX_COORDINATE || *value > MAX_COORDINATE) return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

// A name's position is its ListColumn value: parse_column casts the index and settings_text
// indexes with the column. The order must therefore follow the enum.
constexpr std::string_view COLUMN_NAMES[] = {"name", "size", "percent", "items", "change"};

std::optional<ListColumn> parse_column(std::string_view text) {
    for (std::size_t i = 0; i < std::size(COLUMN_NAMES); ++i)
        if (text == COLUMN_NAMES[i]) return static_cast<ListColumn>(i);
    return std::nullopt;
}

bool same_path(PlatformPathView a, PlatformPathView b) {
    // The sizes are compared first because std::equal is given no end for b and would read past a
    // shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](PathChar x, PathChar y) {
               return lower_ascii(x) == lower_ascii(y);
           });
}

// The values of the file, as they are read: every one either taken or the whole file refused.
class Reader {
public:
    // Takes one key and value of a section; false refuses the whole file.
    bool line(std::string_view section, std::string_view key, std::string_view value) {
        if (section == "vesk") {
            if (key != "version") return true;
            const auto version = parse_integer<std::uint32_t>(value);
            // Versions from 1 up to the current one are read; 0 and later ones are refused.
            if (!version || *version == 0 || *version > SETTINGS_VERSION) return false;
            version_seen_ = true;
            return true;
        }
        if (!version_seen_) return false;  // the version comes first: a later format is never half-read
        if (section == "window") return window(key, value);
        if (section == "list") return list(key, value);
        if (section == "panes") return panes(key, value);
        if (section == "recent") return recent(key, value);
        return true;  // a section added by a later minor version
    }

    // Call once, after the last line: the settings are moved out.
    std::optional<Settings> finish() {
        if (!version_seen_) return std::nullopt;
        // The placement is all or nothing. 0x1F is the five bits set by window(); a file with only
        // left and top has 0x03 and is refused, while 0 means that no placement was saved.
        if (placement_fields_ != 0 && placement_fields_ != 0x1F) return std::nullopt;
        if (placement_fields_ == 0x1F) {
            // Checked here because the four edges may come in any order.
            if (placement_.right <= placement_.left || placement_.bottom <= placement_.top)
                return std::nullopt;
            settings_.placement = placement_;
        }
        return std::move(settings_);
    }

private:
    bool window(std::string_view key, std::string_view value) {
        constexpr std::string_view KEYS[] = {"left", "top", "right", "bottom"};
        std::int32_t* const fields[] = {&placement_.left, &placement_.top, &placement_.right,
                                        &placement_.bottom};
        for (std::size_t i = 0; i < std::size(KEYS); ++i) {
            if (key != KEYS[i]) continue;
            const auto v = parse_coordinate(value);
            if (!v) return false;
            *fields[i] = *v;
            // Left, top, right and bottom set bits 1, 2, 4 and 8, and maximized sets 16. A
            // repeated key sets the same bit again and its last value counts.
            placement_fields_ |= 1u << i;
            return true;
        }
        if (key == "maximized") {
            const auto v = parse_flag(value);
            if (!v) return false;
            placement_.maximized = *v;
            placement_fields_ |= 1u << 4;
        }
        return true;
    }

    bool list(std::string_view key, std::string_view value) {
        if (key == "sort") {
            const auto column = parse_column(value);
            if (!column) return false;
            settings_.sort_column = *column;
        } else if (key == "descending") {
            const auto v = parse_flag(value);
            if (!v) return false;
            settings_.sort_descending = *v;
        }
        return true;
    }

    bool panes(std::string_view key, std::string_view value) {
        for (const PaneKey& k : PANE_KEYS) {
            if (key != k.key) continue;
            const auto v = parse_integer<std::int64_t>(value);
            // The range is checked before the value is narrowed to 32 bits.
            if (!v || *v < k.least || *v > MAX_PANE_SIZE) return false;
            settings_.panes.*k.field = static_cast<std::int32_t>(*v);
        }
        return true;
    }

    // "folder=<UTC seconds> <path>", most recent first.
    bool recent(std::string_view key, std::string_view value) {
        if (key != "folder") return true;
        // Only the first space separates, so the path may contain more: "1700000000 /my files"
        // gives the time 1700000000 and the path "/my files".
        const std::size_t space = value.find(' ');
        if (space == std::string_view::npos) return false;
        const auto when = parse_integer<std::int64_t>(value.substr(0, space));
        auto path = unescape_settings_path(value.substr(space + 1));
        if (!when || !path || path->empty()) return false;
        // Too many folders or the same one twice refuses the file. settings_text leaves such
        // entries out, so what it writes does not fail here.
        if (settings_.recent.size() >= MAX_RECENT_FOLDERS) return false;
        for (const RecentFolder& r : settings_.recent)
            if (same_path(r.path, *path)) return false;
        settings_.recent.push_back({std::move(*path), *when});
        return true;
    }

    Settings settings_;
    // Held apart from the settings until finish has seen that it is complete.
    SavedPlacement placement_;
    unsigned placement_fields_ = 0;
    bool version_seen_ = false;
};

}  // namespace

// Turns a path into text that fits on one settings line and that unescape_settings_path turns back
// into the same path.
std::string escape_settings_path(PlatformPathView path) {
    std::string out;
    out.reserve(path.size());
#ifdef _WIN32
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto u = static_cast<char16_t>(path[i]);
        const bool high = u >= 0xD800 && u <= 0xDBFF;
        // A surrogate pair is joined into one code point and written as UTF-8: D83D DE00 gives
        // 10000 + F400 + 200 = 1F600 in hexadecimal.
        if (high && i + 1 < path.size() && path[i + 1] >= 0xDC00 && path[i + 1] <= 0xDFFF) {
            const char32_t lo = static_cast<char16_t>(path[++i]);
            append_utf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (lo - 0xDC00));
        } else if (u == '\\') {
            out += "\\\\";
        } else if (must_escape(u) || (u >= 0xD800 && u <= 0xDFFF)) {
            // Besides control characters this takes a surrogate without its partner, which Windows
            // allows in file names but UTF-8 cannot encode.
            out += "\\u";
            append_hex(out, u, 4);
        } else {
            append_utf8(out, u);
        }
    }
#else
    // Bytes elsewhere: anything past ASCII is kept as it is named, byte by byte.
    for (const char c : path) {
        // Plain char may be signed, and a byte past ASCII would then be negative and miss the
        // comparison with 0x80.
        const auto b = static_cast<unsigned char>(c);
        if (b == '\\') {
            out += "\\\\";
        } else if (must_escape(b) || b >= 0x80) {
            // Each byte gets its own escape, so a name that is not valid UTF-8 survives too: the
            // bytes C3 A9 become \xC3\xA9.
            out += "\\x";
            append_hex(out, b, 2);
        } else {
            out.push_back(c);
        }
    }
#endif
    return out;
}

// Refuses the text at the first malformed escape, raw control character or invalid UTF-8 sequence,
// and gives no partial path. The escape letter and width follow the platform, as in
// escape_settings_path.
std::optional<PlatformPath> unescape_settings_path(std::string_view text) {
    PlatformPath out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\\') {
            if (i + 1 >= text.size()) return std::nullopt;
            const char kind = text[i + 1];
            if (kind == '\\') {
                out.push_back(PathChar('\\'));
                i += 2;
                continue;
            }
#ifdef _WIN32
            constexpr char UNIT = 'u';
            constexpr std::size_t DIGITS = 4;
#else
            constexpr char UNIT = 'x';
            constexpr std::size_t DIGITS = 2;
#endif
            // The subtraction cannot wrap: the check above has shown that at least two characters
            // are left from i.
            if (kind != UNIT || text.size() - i - 2 < DIGITS) return std::nullopt;
            const auto unit = parse_hex(text.substr(i + 2, DIGITS));
            if (!unit) return std::nullopt;
            out.push_back(static_cast<PathChar>(*unit));
            i += 2 + DIGITS;
            continue;
        }
        if (must_escape(static_cast<unsigned char>(c))) return std::nullopt;
        // decode_utf8 moves i past the character, so start is kept to copy its bytes.
        const std::size_t start = i;
        const char32_t cp = decode_utf8(text, i);
        // The replacement character stands for a failed decode, but it may also be in the path
        // itself. Only its own three bytes are accepted as the real one.
        if (cp == REPLACEMENT_CHARACTER && text.substr(start, i - start) != "\xEF\xBF\xBD")
            return std::nullopt;
#ifdef _WIN32
        append_utf8_as_utf16(out, text.substr(start, i - start));
#else
        out.append(text.substr(start, i - start));
#endif
    }
    return out;
}

std::optional<Settings> parse_settings(std::string_view text) {
    if (text.size() > MAX_SETTINGS_BYTES) return std::nullopt;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark an editor added
    Reader reader;
    std::string_view section;
    bool ended = false;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        if (nl == std::string_view::npos) return std::nullopt;  // the last line is cut short
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl + 1);
        // Accepts lines that end in CR LF as well.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Nothing but empty lines may follow [end].
        if (ended) {
            if (!line.empty()) return std::nullopt;
            continue;
        }
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            if (line.size() < 3 || line.back() != ']') return std::nullopt;
            section = line.substr(1, line.size() - 2);
            if (section == "end") ended = true;
            continue;
        }
        // The first equals sign separates, so a value may contain others. Spaces are not trimmed
        // and count as part of the key or value.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0 || section.empty()) return std::nullopt;
        if (!reader.line(section, line.substr(0, eq), line.substr(eq + 1))) return std::nullopt;
    }
    // Without [end] the file may have been cut off between two lines, which the check for a final
    // line break cannot notice.
    if (!ended) return std::nullopt;
    return reader.finish();
}

std::string settings_text(const Settings& s) {
    // The version has to come before the other sections, or the Reader refuses them.
    std::string out = "[vesk]\nversion=" + std::to_string(SETTINGS_VERSION) + "\n";
    if (s.placement) {
        const SavedPlacement& p = *s.placement;
        out += "\n[window]\nleft=" + std::to_string(p.left) + "\ntop=" + std::to_string(p.top) +
               "\nright=" + std::to_string(p.right) + "\nbottom=" + std::to_string(p.bottom) +
               "\nmaximized=" + (p.maximized ? "1" : "0") + "\n";
    }
    const auto column = static_cast<std::size_t>(s.sort_column);
    out += "\n[list]\nsort=";
    // A column value without a name is written as "size", so the file can still be read.
    out += column < std::size(COLUMN_NAMES) ? COLUMN_NAMES[column] : COLUMN_NAMES[1];
    out += std::string("\ndescending=") + (s.sort_descending ? "1" : "0") + "\n";
    // Default sizes are left out; a file without [panes] reads back as the defaults.
    if (s.panes != PaneSizes{}) {
        out += "\n[panes]\n";
        for (const PaneKey& k : PANE_KEYS)
            out += std::string(k.key) + "=" + std::to_string(s.panes.*k.field) + "\n";
    }
    out += "\n[recent]\n";
    // The entries already written, against which later ones are compared. Skipped entries do not
    // use up the limit, and the first of two equal paths stays, which is the more recent one.
    std::vector<RecentFolder> kept;
    for (const RecentFolder& r : s.recent) {
        if (kept.size() >= MAX_RECENT_FOLDERS) break;
        if (r.path.empty()) continue;
        if (std::any_of(kept.begin(), kept.end(),
                        [&](const RecentFolder& k) { return same_path(k.path, r.path); }))
            continue;
        kept.push_back(r);
        out += "folder=" + std::to_string(r.scanned_at) + " " + escape_settings_path(r.path) + "\n";
    }
    out += "\n[end]\n";
    return out;
}

void remember_folder(std::vector<RecentFolder>& recent, const PlatformPath& path, std::int64_t when) {
    if (path.empty()) return;
    // Removing the old entry first means that a folder scanned again moves to the front with its
    // new time and is not listed twice.
    std::erase_if(recent, [&](const RecentFolder& r) { return same_path(r.path, path); });
    recent.insert(recent.begin(), RecentFolder{path, when});
    // The newest is at the front, so the cut drops the oldest.
    if (recent.size() > MAX_RECENT_FOLDERS) recent.resize(MAX_RECENT_FOLDERS);
}

}  // namespace vesk::ui
