#pragma once
// Path forms of the Windows side: the extended form handed to every file-system call, and the display
// form (no "\\?\" or "\\.\" prefix) that is stored, shown and compared. Pure code without <windows.h>:
// native builds run the same rules on char16_t units.

#include <optional>
#include <string>
#include <string_view>

namespace vesk::fs {

#ifdef _WIN32
using WideChar = wchar_t;
#else
using WideChar = char16_t;
#endif
using WidePath = std::basic_string<WideChar>;
using WidePathView = std::basic_string_view<WideChar>;

// The lossy UTF-8 text of a path: every unpaired surrogate becomes U+FFFD.
std::string wide_to_text(WidePathView path);

// The extended form for file-system calls: "/" becomes "\", "\\server\share" becomes
// "\\?\UNC\server\share", "C:\x" becomes "\\?\C:\x"; prefixed, relative, bare-drive and drive-relative
// paths keep their units. The string's own terminator is the NUL the system needs.
WidePath to_extended_path(WidePathView path);

// The display form of a path: "\\?\UNC\" (UNC in any case) becomes "\\", "\\?\" and "\\.\" are
// removed. Separators are left alone.
WidePath from_extended_path(WidePathView path);

// The same rule as from_extended_path, on UTF-8 text.
std::string display_path(std::string_view text);

// Every "/" turned into "\".
std::string normalize_separators(std::string_view text);

// The name shown for a scanned root: "C:" for a drive root, the last ordinary component otherwise,
// the whole path (trailing backslashes removed) when it has none.
std::string display_name_of(WidePathView root);

// The volume root of a display text ("C:\" or "\\server\share\"), or nothing when it has none.
std::optional<std::string> volume_root(std::string_view display_text);

// `name` appended to `base`, with a backslash between them unless `base` already ends in a separator
// or is a bare drive such as "C:".
WidePath join_path(WidePathView base, WidePathView name);

// The path read_dir gives the entry `name` of the folder at `folder`, made in place: join_path on
// the folder's display form (from_extended_path). Only a path that still starts with a "\\?\" or
// "\\.\" prefix is rewritten, so joining down a deep chain copies nothing but the new name.
void join_as_listed(WidePath& folder, WidePathView name);

// `text` in display form with backslash separators (the form handed to the shell).
std::string display_form(std::string_view text);

// The path a Win32 call that parses paths acts on when handed `path`, as the shell does: "/" becomes
// "\", runs of separators collapse, "." components go, ".." takes the component before it away, and
// every component loses its trailing dots and spaces ("Music " is read as "Music"). A path that starts
// with "\\?\" is read as it stands. An item whose path this changes cannot be named to the shell.
WidePath path_as_windows_reads(WidePathView path);

// The folder holding the item at `path`: the path without its last component (and trailing
// separators); a root keeps its separator ("C:\a" gives "C:\"). Nothing for a root or a bare name.
std::optional<WidePath> parent_path(WidePathView path);

// Whether a display-form text names a location on its own: "C:\..." or "\\...". Drive-relative
// ("C:x"), root-relative ("\x") and relative paths are not absolute.
bool is_absolute_display_text(std::string_view text);

}  // namespace vesk::fs
