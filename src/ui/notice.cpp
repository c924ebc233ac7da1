#include "ui/notice.h"

#include <algorithm>
#include <optional>

#include "core/format.h"

namespace vesk::ui {
namespace {

constexpr std::string_view ELL = ELLIPSIS;

bool is_separator(char c) {
    return c == '\\' || c == '/';
}
bool is_ascii_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool starts_a_character(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// The bytes at the start of `path` that say where it is rooted, kept when its middle gives way: "C:\",
// "C:", "\\server\share\", "\\?\C:\", "\\?\UNC\server\share\", a leading separator, or nothing.
std::size_t root_size(std::string_view path) {
    std::size_t i = 0;
    const auto skip_name = [&] {
        while (i < path.size() && !is_separator(path[i])) ++i;
    };
    const auto skip_separators = [&] {
        while (i < path.size() && is_separator(path[i])) ++i;
    };
    const auto drive_at = [&](std::size_t at) {
        return at + 1 < path.size() && is_ascii_letter(path[at]) && path[at + 1] == ':';
    };
    const auto share = [&] {
        skip_name();
        skip_separators();
        skip_name();
        skip_separators();
        return i;
    };
    if (path.size() >= 4 && is_separator(path[0]) && is_separator(path[1]) &&
        (path[2] == '?' || path[2] == '.') && is_separator(path[3])) {
        i = 4;
        if (path.size() >= 8 && (path[4] == 'U' || path[4] == 'u') && (path[5] == 'N' || path[5] == 'n') &&
            (path[6] == 'C' || path[6] == 'c') && is_separator(path[7])) {
            i = 8;
            return share();
        }
        if (drive_at(i)) i += 2;
        skip_separators();
        return i;
    }
    if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
        i = 2;
        return share();
    }
    if (drive_at(0)) i = 2;
    skip_separators();
    return i;
}

// The largest x in [lo, hi] for which `ok` holds, taking `ok` to hold up to some point and not after;
// nothing when it does not hold for lo. Only values `ok` was asked about are returned, so the answer
// holds even where the measure is not quite monotonic.
template <class Ok>
std::optional<std::size_t> largest(std::size_t lo, std::size_t hi, const Ok& ok) {
    if (lo > hi || !ok(lo)) return std::nullopt;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo + 1) / 2;
        if (ok(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// The shorter forms of a path: its middle left out at component boundaries, or all but its root
// (or nothing) and its end.
class PathForms {
public:
    explicit PathForms(std::string_view path) : path_(path), root_(root_size(path)) {
        for (std::size_t i = root_; i < path.size();) {
            if (is_separator(path[i])) {
                ++i;
                continue;
            }
            starts_.push_back(i);
            while (i < path.size() && !is_separator(path[i])) ++i;
        }
        for (std::size_t i = 0; i < path.size(); ++i)
            if (starts_a_character(path[i])) characters_.push_back(i);
    }

    std::size_t components() const { return starts_.size(); }
    std::size_t characters() const { return characters_.size(); }
    std::size_t characters_after_root() const {
        const auto first = std::lower_bound(characters_.begin(), characters_.end(), head(0).size());
        return static_cast<std::size_t>(characters_.end() - first);
    }

    // The first `leading` components (after the root) and the last `trailing` ones, with what separates
    // them replaced by "…"; 1 <= trailing and leading + trailing < components().
    std::string middle_out(std::size_t leading, std::size_t trailing) const {
        const std::size_t tail_from = starts_[starts_.size() - trailing] - 1;  // the separator before it
        return std::string(head(leading)) + std::string(ELL) + std::string(path_.substr(tail_from));
    }
    // The root (when `keep_root`), "…" and the last `count` characters.
    std::string ending(bool keep_root, std::size_t count) const {
        const std::size_t from = count == 0 ? path_.size() : characters_[characters_.size() - count];
        return std::string(keep_root ? head(0) : std::string_view()) + std::string(ELL) +
               std::string(path_.substr(from));
    }

private:
    // The root and the first `leading` components with the separators after them.
    std::string_view head(std::size_t leading) const {
        return path_.substr(0, starts_.empty() ? root_ : starts_[leading]);
    }

    std::string_view path_;
    std::size_t root_;
    std::vector<std::size_t> starts_;      // where each component after the root begins
    std::vector<std::size_t> characters_;  // where each character begins
};

// The notice with its path in the given form.
std::string with_path(const Notice& notice, std::string_view path) {
    const std::string_view text = notice.text;
    std::string out;
    out.reserve(text.size() - notice.path_size + path.size());
    out.append(text.substr(0, notice.path_offset)).append(path);
    out.append(text.substr(notice.path_offset + notice.path_size));
    return out;
}

std::string_view path_of(const Notice& notice) {
    return std::string_view(notice.text).substr(notice.path_offset, notice.path_size);
}

// The notice with the most of its path's components for which `fits` holds, the last ones first;
// nothing when not even the root, "…" and the last component fit, or the path has fewer than two.
template <class Fits>
std::optional<std::string> by_components(const Notice& notice, const Fits& fits) {
    const PathForms forms(path_of(notice));
    const std::size_t n = forms.components();
    if (n < 2) return std::nullopt;
    const auto ok = [&](std::size_t leading, std::size_t trailing) {
        return fits(with_path(notice, forms.middle_out(leading, trailing)));
    };
    const auto trailing = largest(1, n - 1, [&](std::size_t t) { return ok(0, t); });
    if (!trailing) return std::nullopt;
    const std::size_t leading =
        *largest(0, n - 1 - *trailing, [&](std::size_t l) { return ok(l, *trailing); });
    return with_path(notice, forms.middle_out(leading, *trailing));
}

// The notice with its path cut to the root, "…" and as much of its end as `fits`, or short of the
// root to "…" and its end; nothing when not even "…" fits.
template <class Fits>
std::optional<std::string> by_characters(const Notice& notice, const Fits& fits) {
    const PathForms forms(path_of(notice));
    for (const bool keep_root : {true, false}) {
        const std::size_t most = keep_root ? forms.characters_after_root() : forms.characters();
        if (most == 0) continue;
        const auto count = largest(
            0, most - 1, [&](std::size_t c) { return fits(with_path(notice, forms.ending(keep_root, c))); });
        if (count) return with_path(notice, forms.ending(keep_root, *count));
    }
    return std::nullopt;
}

// The bytes of the longest run of whole characters at the start of `text` that, followed by `suffix`,
// measure at most `width`; 0 when not even one does.
std::size_t fitting_prefix(std::string_view text, std::string_view suffix, std::int64_t width,
                           const MeasureText& measure) {
    std::vector<std::size_t> ends{0};  // where the first 0, 1, 2, ... characters end
    for (std::size_t i = 1; i <= text.size(); ++i)
        if (i == text.size() || starts_a_character(text[i])) ends.push_back(i);
    const auto count = largest(0, ends.size() - 1, [&](std::size_t c) {
        return c == 0 || measure(std::string(text.substr(0, ends[c])).append(suffix)) <= width;
    });
    return ends[*count];
}

struct Wrapped {
    std::vector<std::string> lines;
    std::size_t last_start = 0;  // where the last line begins in the text
    bool whole = true;           // nothing was left out
};

// Greedy word wrap at spaces, into one line at least; a word wider than a line is broken between
// characters, at least one to a line. Stops once a line past `max_lines` would be needed.
Wrapped wrap(std::string_view text, std::int64_t width, std::size_t max_lines, const MeasureText& measure) {
    Wrapped out;
    std::string_view line;  // a run of the text
    const auto push = [&] {
        if (out.lines.size() == max_lines) {
            out.whole = false;
            return false;
        }
        out.lines.emplace_back(line);
        out.last_start = static_cast<std::size_t>(line.data() - text.data());
        return true;
    };
    for (std::size_t pos = 0; pos <= text.size();) {
        const std::size_t space = std::min(text.find(' ', pos), text.size());
        std::string_view word = text.substr(pos, space - pos);
        pos = space + 1;
        if (!line.empty()) {
            const std::string_view joined = text.substr(static_cast<std::size_t>(line.data() - text.data()),
                                                        line.size() + 1 + word.size());
            if (measure(joined) <= width) {
                line = joined;
                continue;
            }
            if (!push()) return out;
        }
        while (measure(word) > width) {
            std::size_t cut = fitting_prefix(word, {}, width, measure);
            if (cut == 0)  // not one character fits: one all the same, or the wrap would never end
                while (++cut < word.size() && !starts_a_character(word[cut])) {
                }
            line = word.substr(0, cut);
            if (!push()) return out;
            word.remove_prefix(line.size());
        }
        line = word;
    }
    if (!line.empty() || out.lines.empty()) push();  // a text of spaces is one empty line
    return out;
}

}  // namespace

Notice plain_notice(std::string text) {
    return Notice{std::move(text), 0, 0};
}

Notice path_notice(std::string_view before, std::string_view path, std::string_view after) {
    std::string text;
    text.reserve(before.size() + path.size() + after.size());
    text.append(before).append(path).append(after);
    return Notice{std::move(text), before.size(), path.size()};
}

std::vector<std::string> fit_notice(const Notice& notice, std::int64_t width, std::size_t max_lines,
                                    const MeasureText& measure) {
    width = std::max<std::int64_t>(width, 1);
    max_lines = std::max<std::size_t>(max_lines, 1);
    Notice n = notice;
    n.path_offset = std::min(n.path_offset, n.text.size());
    n.path_size = std::min(n.path_size, n.text.size() - n.path_offset);
    const bool has_path = n.path_size != 0;

    const auto one_line = [&](const std::string& text) { return measure(text) <= width; };
    const auto wrapped = [&](const std::string& text) { return wrap(text, width, max_lines, measure).whole; };
    const auto lines_of = [&](const std::string& text) {
        return wrap(text, width, max_lines, measure).lines;
    };
    if (one_line(n.text)) return {n.text};
    if (has_path)
        if (auto line = by_components(n, one_line)) return {std::move(*line)};
    // Where the box holds more than one line, whole components on two lines say more than a cut one on
    // a single line.
    if (max_lines > 1) {
        if (wrapped(n.text)) return lines_of(n.text);
        if (has_path)
            if (auto text = by_components(n, wrapped)) return lines_of(*text);
    }
    if (has_path) {
        if (auto line = by_characters(n, one_line)) return {std::move(*line)};
        if (max_lines > 1)
            if (auto text = by_characters(n, wrapped)) return lines_of(*text);
    }

    // Not even the sentence fits: as much of it as does, the path left out, with an ellipsis at the end.
    const std::string text = has_path ? with_path(n, ELL) : n.text;
    Wrapped cut = wrap(text, width, max_lines, measure);
    if (!cut.whole) {
        const std::string_view rest = std::string_view(text).substr(cut.last_start);
        std::string last(rest.substr(0, fitting_prefix(rest, ELL, width, measure)));
        while (!last.empty() && last.back() == ' ') last.pop_back();
        cut.lines.back() = last + std::string(ELL);
    }
    return cut.lines;
}

}  // namespace vesk::ui
