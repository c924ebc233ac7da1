/*
 * Rewrites and takes apart Windows paths purely as text, without asking the system anything. Most
 * of the work on wide paths rests on prefix_length, which finds the drive, share or device part,
 * and component_end, which finds where the next name stops; names, parents and ".." are then
 * handled behind that prefix. The UTF-8 functions test for backslashes directly, so text with "/"
 * has to pass normalize_separators before volume_root or is_absolute_display_text can recognise
 * it.
 */
#include "platform_win/fs_rules/path_forms.h"

#include "core/unicode.h"

namespace vesk::fs {
namespace {

constexpr WideChar BACKSLASH = u'\\';
constexpr WideChar SLASH = u'/';

// Widens byte by byte, which is right for ASCII only; it is used here for literal prefixes.
WidePath ascii_units(std::string_view ascii) {
    return WidePath(ascii.begin(), ascii.end());
}

bool is_separator(WideChar c) {
    return c == BACKSLASH || c == SLASH;
}

// The cast lets the same u"" literals serve both wchar_t and char16_t builds. The match is exact,
// so a prefix spelt with "/" does not count.
bool starts_with_units(WidePathView path, std::u16string_view prefix) {
    if (path.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (static_cast<char16_t>(path[i]) != prefix[i]) return false;
    }
    return true;
}

// Reads three units unchecked: callers must first make sure that many are there.
bool is_unc_letters(WidePathView three) {
    auto upper = [](WideChar c) { return c >= u'a' && c <= u'z' ? static_cast<WideChar>(c - 32) : c; };
    return upper(three[0]) == u'U' && upper(three[1]) == u'N' && upper(three[2]) == u'C';
}

// The end of the component starting at `from`: the next separator (only "\" inside verbatim paths)
// or the end of the path.
std::size_t component_end(WidePathView path, std::size_t from, bool verbatim) {
    while (from < path.size() && !(verbatim ? path[from] == BACKSLASH : is_separator(path[from]))) ++from;
    return from;
}

// The length of the path's prefix (drive, UNC server and share, verbatim or device part) and whether
// it is verbatim, following Windows' own parsing of path prefixes.
std::size_t prefix_length(WidePathView path, bool& verbatim) {
    verbatim = false;
    // Tested before the general double-separator case, which would otherwise take "?" for a server
    // name.
    if (starts_with_units(path, u"\\\\?\\")) {
        verbatim = true;
        const WidePathView rest = path.substr(4);
        if (rest.size() >= 4 && is_unc_letters(rest.substr(0, 3)) && rest[3] == BACKSLASH) {
            // The server starts at unit 8, after "\\?\UNC\". In "\\?\UNC\srv\share\x" it ends at
            // 11 and the share at 17, so the prefix is 17 units long without the separator behind
            // it.
            const std::size_t server_end = component_end(path, 8, true);
            if (server_end >= path.size()) return server_end;
            return component_end(path, server_end + 1, true);
        }
        if (rest.size() >= 2 && is_ascii_letter(rest[0]) && rest[1] == u':') return 6;
        return component_end(path, 4, true);
    }
    if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
        if (path.size() >= 4 && path[2] == u'.' && is_separator(path[3]))
            return component_end(path, 4, false);
        const std::size_t server_end = component_end(path, 2, false);
        if (server_end >= path.size()) return server_end;
        return component_end(path, server_end + 1, false);
    }
    if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == u':') return 2;
    return 0;
}

// The last component of the path when it is an ordinary name: empty and "." components are skipped;
// a prefix, a root separator or ".." as the last component is no name.
std::optional<WidePathView> last_ordinary_component(WidePathView path) {
    bool verbatim = false;
    std::size_t pos = prefix_length(path, verbatim);
    std::optional<WidePathView> last;
    while (pos < path.size()) {
        const std::size_t end = component_end(path, pos, verbatim);
        const WidePathView part = path.substr(pos, end - pos);
        // Empty and "." parts leave the earlier find in place, so "C:\a\." still yields "a". A
        // ".." is recorded like a name and rejected after the loop, but only if nothing follows
        // it.
        if (!part.empty() && !(part.size() == 1 && part[0] == u'.')) last = part;
        pos = end + 1;
    }
    if (last && last->size() == 2 && (*last)[0] == u'.' && (*last)[1] == u'.') return std::nullopt;
    return last;
}

}  // namespace

std::string wide_to_text(WidePathView path) {
    return utf16_to_utf8<WideChar>(path);
}

WidePath to_extended_path(WidePathView path) {
    WidePath units(path);
    for (WideChar& c : units) {
        if (c == SLASH) c = BACKSLASH;
    }
    // Already prefixed paths leave here; the UNC test below would match their two backslashes and
    // add a second prefix.
    if (starts_with_units(units, u"\\\\?\\") || starts_with_units(units, u"\\\\.\\")) return units;
    if (starts_with_units(units, u"\\\\")) {
        WidePath out = ascii_units("\\\\?\\UNC\\");
        // Copies from unit 2 on, because the new prefix replaces the two leading backslashes:
        // "\\srv\share" becomes "\\?\UNC\srv\share".
        out.append(units, 2);
        return out;
    }
    // The backslash is required because "C:x" depends on the current folder of the drive, a
    // meaning it would lose behind a verbatim prefix.
    if (units.size() >= 3 && units[1] == u':' && units[2] == BACKSLASH) {
        WidePath out = ascii_units("\\\\?\\");
        out.append(units);
        return out;
    }
    return units;
}

WidePath from_extended_path(WidePathView path) {
    const bool verbatim = starts_with_units(path, u"\\\\?\\");
    if (path.size() > 3 && (verbatim || starts_with_units(path, u"\\\\.\\"))) {
        const WidePathView rest = path.substr(4);
        if (verbatim && rest.size() >= 4 && is_unc_letters(rest.substr(0, 3)) && rest[3] == BACKSLASH) {
            WidePath out(2, BACKSLASH);
            out.append(rest.substr(4));
            return out;
        }
        return WidePath(rest);
    }
    return WidePath(path);
}

std::string display_path(std::string_view text) {
    // Has to come before the shorter prefix test, which also matches and would leave
    // "UNC\srv\share" instead of "\\srv\share".
    if (text.size() >= 8 && equals_ascii_ci(text.substr(0, 8), "\\\\?\\UNC\\")) {
        return "\\\\" + std::string(text.substr(8));
    }
    if (text.size() >= 4 && (text.substr(0, 4) == "\\\\?\\" || text.substr(0, 4) == "\\\\.\\")) {
        return std::string(text.substr(4));
    }
    return std::string(text);
}

std::string normalize_separators(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '/') c = '\\';
    }
    return out;
}

std::string display_name_of(WidePathView root) {
    const WidePath display = from_extended_path(root);
    const std::string text = normalize_separators(wide_to_text(display));
    std::string_view trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\\') trimmed.remove_suffix(1);
    // "\\?\C:\" arrives here as "C:". A drive has no ordinary component, so it is answered before
    // the search below.
    if (trimmed.size() == 2 && trimmed[1] == ':' && is_ascii_letter(static_cast<unsigned char>(trimmed[0]))) {
        return std::string(trimmed);
    }
    if (const auto last = last_ordinary_component(display)) {
        std::string name = wide_to_text(*last);
        if (!name.empty()) return name;
    }
    // Reached by a share root, whose server and share both belong to the prefix: "\\srv\share\"
    // shows as "\\srv\share". A path of backslashes alone trims to nothing and is shown untrimmed.
    return trimmed.empty() ? text : std::string(trimmed);
}

std::optional<std::string> volume_root(std::string_view text) {
    if (text.size() >= 2 && text[1] == ':' && is_ascii_letter(static_cast<unsigned char>(text[0])) &&
        (text.size() == 2 || text[2] == '\\')) {
        // Upper-cases the letter, so "c:" and "C:\x" both give "C:\". "C:x" does not get here and
        // has no volume root.
        const char letter = text[0] >= 'a' ? static_cast<char>(text[0] - 32) : text[0];
        return std::string{letter, ':', '\\'};
    }
    if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') {
        const std::string_view rest = text.substr(2);
        const std::size_t server_end = rest.find('\\');
        // A UNC root needs both a server and a share: "\\srv" and "\\srv\" give nothing, while
        // "\\srv\share\dir" gives "\\srv\share\".
        if (server_end == std::string_view::npos || server_end == 0) return std::nullopt;
        const std::string_view after = rest.substr(server_end + 1);
        const std::string_view share = after.substr(0, after.find('\\'));
        if (share.empty()) return std::nullopt;
        return "\\\\" + std::string(rest.substr(0, server_end)) + "\\" + std::string(share) + "\\";
    }
    return std::nullopt;
}

WidePath join_path(WidePathView base, WidePathView name) {
    WidePath out(base);
    // A backslash after "C:" would turn a path relative to the drive's current folder into one
    // from its root.
    const bool bare_drive = base.size() == 2 && is_ascii_letter(base[0]) && base[1] == u':';
    if (!base.empty() && !is_separator(base.back()) && !bare_drive) out.push_back(BACKSLASH);
    out.append(name);
    return out;
}

// `name` must not point into `folder`, whose buffer may be replaced before the name is appended.
void join_as_listed(WidePath& folder, WidePathView name) {
    if (folder.size() > 3 && (starts_with_units(folder, u"\\\\?\\") || starts_with_units(folder, u"\\\\.\\")))
        folder = from_extended_path(folder);
    const bool bare_drive = folder.size() == 2 && is_ascii_letter(folder[0]) && folder[1] == u':';
    if (!folder.empty() && !is_separator(folder.back()) && !bare_drive) folder.push_back(BACKSLASH);
    folder.append(name);
}

std::string display_form(std::string_view text) {
    return normalize_separators(display_path(text));
}

WidePath path_as_windows_reads(WidePathView path) {
    if (starts_with_units(path, u"\\\\?\\")) return WidePath(path);
    WidePath units(path);
    for (WideChar& c : units) {
        if (c == SLASH) c = BACKSLASH;
    }
    // "//?/" is no verbatim prefix: like "\\.\" it names a device, and the rest is parsed as usual.
    std::size_t prefix = 0;
    if (starts_with_units(units, u"\\\\?\\") || starts_with_units(units, u"\\\\.\\")) {
        prefix = component_end(units, 4, false);
    } else {
        bool verbatim = false;
        prefix = prefix_length(units, verbatim);
    }
    // The result is built up from the prefix and, if there is one, the root separator. For
    // "C:\a\b\..\c" the prefix is 2 units and `base` is 3.
    WidePath out = units.substr(0, prefix);
    const bool rooted = prefix < units.size() && units[prefix] == BACKSLASH;
    if (rooted) out.push_back(BACKSLASH);
    const std::size_t base = out.size();  // ".." never climbs above the prefix and root

    std::size_t pos = prefix;
    while (pos < units.size()) {
        const std::size_t end = component_end(units, pos, false);
        WidePathView part = WidePathView(units).substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || (part.size() == 1 && part[0] == u'.')) continue;
        if (part.size() == 2 && part[0] == u'.' && part[1] == u'.') {
            if (out.size() > base) {
                const std::size_t cut = out.find_last_of(BACKSLASH);
                // Cuts the last component with its separator: "C:\a\b" becomes "C:\a". From "C:\a"
                // the last backslash is the root's own, at 2 and thus below `base`, so the cut
                // stops at 3 and leaves "C:\".
                out.resize(cut == WidePath::npos || cut < base ? base : cut);
                continue;
            }
            if (rooted || prefix != 0) continue;  // nothing above the root
            // A relative path keeps the ".." it cannot resolve.
        } else {
            while (!part.empty() && (part.back() == u'.' || part.back() == u' ')) part.remove_suffix(1);
            // A part of nothing but dots and spaces, such as "...", has been trimmed away and adds
            // no component.
            if (part.empty()) continue;
        }
        // The first component gets no separator: a root already supplies one, and "C:a" must stay
        // drive-relative.
        if (out.size() > base) out.push_back(BACKSLASH);
        out.append(part);
    }
    // A trailing backslash survives only behind a component, so "C:\" does not grow a second one.
    if (!units.empty() && units.back() == BACKSLASH && out.size() > base) out.push_back(BACKSLASH);
    return out;
}

// Walks back from the end: over trailing separators, over the last name, then over the separators
// before it. "C:\a\b\" gives "C:\a".
std::optional<WidePath> parent_path(WidePathView path) {
    bool verbatim = false;
    const std::size_t prefix = prefix_length(path, verbatim);
    std::size_t end = path.size();
    while (end > prefix && is_separator(path[end - 1])) --end;
    if (end == prefix) return std::nullopt;  // a root, or nothing at all
    while (end > prefix && !is_separator(path[end - 1])) --end;
    const std::size_t last_start = end;
    while (end > prefix && is_separator(path[end - 1])) --end;
    if (end == prefix) {
        // No separator was crossed, as in "a" or "C:a". For "C:\a" one was, so the prefix plus one
        // unit gives "C:\".
        if (last_start == prefix) return std::nullopt;  // a bare name: no folder is named
        return WidePath(path.substr(0, prefix + 1));    // the root with its separator
    }
    return WidePath(path.substr(0, end));
}

bool is_absolute_display_text(std::string_view text) {
    if (text.size() >= 3 && is_ascii_letter(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
        text[2] == '\\') {
        return true;
    }
    return text.size() >= 2 && text[0] == '\\' && text[1] == '\\';
}

}  // namespace vesk::fs
