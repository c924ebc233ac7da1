#include "platform_win/fs_rules/folder_arguments.h"

namespace vesk::fs {

namespace {

constexpr WideChar BACKSLASH = u'\\';
constexpr WideChar QUOTE = u'"';

bool is_blank(WideChar c) {
    return c == u' ' || c == u'\t';
}

bool is_letter(WideChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

WideChar upper(WideChar c) {
    return c >= u'a' && c <= u'z' ? static_cast<WideChar>(c - u'a' + u'A') : c;
}

bool starts_with(WidePathView text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (text[i] != static_cast<WideChar>(prefix[i])) return false;
    return true;
}

// Where the arguments start: after the program's name and the blanks behind it.
std::size_t arguments_start(WidePathView line) {
    std::size_t i = 0;
    if (!line.empty() && line[0] == QUOTE) {
        i = line.find(QUOTE, 1);
        i = i == WidePathView::npos ? line.size() : i + 1;
    }
    while (i < line.size() && !is_blank(line[i])) ++i;
    while (i < line.size() && is_blank(line[i])) ++i;
    return i;
}

WidePathView trim_blanks(WidePathView text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// The drive ("C:") or share ("\\server\share") that an absolute display path lies on.
WidePath root_of(WidePathView dir) {
    if (dir.size() >= 2 && dir[1] == u':') return WidePath(dir.substr(0, 2));
    if (starts_with(dir, u"\\\\")) {
        std::size_t end = dir.find(BACKSLASH, 2);                           // after the server
        if (end != WidePathView::npos) end = dir.find(BACKSLASH, end + 1);  // after the share
        return WidePath(dir.substr(0, end == WidePathView::npos ? dir.size() : end));
    }
    return {};
}

void drop_trailing_backslashes(WidePath& path) {
    const auto drive_root = [&] { return path.size() == 3 && path[1] == u':'; };
    while (path.size() > 2 && path.back() == BACKSLASH && !drive_root()) path.pop_back();
}

}  // namespace

std::vector<WidePath> split_path_arguments(WidePathView line) {
    std::vector<WidePath> args;
    WidePath current;
    bool quoted = false, started = false;
    for (std::size_t i = arguments_start(line); i <= line.size(); ++i) {
        if (i == line.size() || (!quoted && is_blank(line[i]))) {
            if (started && !current.empty()) args.push_back(current);
            current.clear();
            started = false;
            continue;
        }
        started = true;
        if (line[i] == QUOTE)
            quoted = !quoted;
        else
            current.push_back(line[i]);
    }
    return args;
}

WidePath resolve_argument_path(WidePathView argument, WidePathView current_dir) {
    WidePath arg(trim_blanks(argument));
    if (arg.empty()) return arg;
    if (starts_with(arg, u"\\\\?\\") || starts_with(arg, u"\\\\.\\")) {
        // Verbatim: nothing is read into it. A form without a drive or share (a volume's GUID path)
        // keeps its prefix, which is the only way to name it.
        WidePath display = from_extended_path(arg);
        if (!is_absolute_display_text(wide_to_text(display))) return arg;
        drop_trailing_backslashes(display);
        return display;
    }
    for (WideChar& c : arg)
        if (c == u'/') c = BACKSLASH;

    WidePath absolute;
    if (starts_with(arg, u"\\\\") ||
        (arg.size() >= 3 && is_letter(arg[0]) && arg[1] == u':' && arg[2] == BACKSLASH)) {
        absolute = arg;
    } else if (arg.size() >= 2 && is_letter(arg[0]) && arg[1] == u':') {
        // "D:x": below the current folder when that is on D:, else below D:'s root.
        const WidePathView rest = WidePathView(arg).substr(2);
        if (current_dir.size() >= 2 && current_dir[1] == u':' && upper(current_dir[0]) == upper(arg[0]))
            absolute = rest.empty() ? WidePath(current_dir) : join_path(current_dir, rest);
        else
            absolute = arg.substr(0, 2) + WidePath(1, BACKSLASH) + WidePath(rest);
    } else if (arg[0] == BACKSLASH) {
        absolute = root_of(current_dir) + arg;
    } else {
        absolute = join_path(current_dir, arg);
    }
    // "//?/C:/x" turned into a verbatim path above; it is shown in display form like the others.
    WidePath read = path_as_windows_reads(absolute);
    if (WidePath display = from_extended_path(read); is_absolute_display_text(wide_to_text(display)))
        read = std::move(display);
    drop_trailing_backslashes(read);
    return read;
}

std::vector<WidePath> folder_argument_candidates(WidePathView line, WidePathView current_dir) {
    const std::vector<WidePath> args = split_path_arguments(line);
    std::vector<WidePath> candidates;
    for (const WidePath& a : args) candidates.push_back(resolve_argument_path(a, current_dir));
    if (args.size() > 1) {
        WidePath whole;
        for (WideChar c : line.substr(arguments_start(line)))
            if (c != QUOTE) whole.push_back(c);
        candidates.push_back(resolve_argument_path(whole, current_dir));
    }
    return candidates;
}

}  // namespace vesk::fs
