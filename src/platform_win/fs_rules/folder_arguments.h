#pragma once
// The folders named on vesk.exe's command line: what Explorer passes when a folder is dropped onto the
// program or a shortcut to it, what a "Send to" entry passes, and what a user types at a prompt.
// Pure code without <windows.h>.

#include <vector>

#include "platform_win/fs_rules/path_forms.h"

namespace vesk::fs {

// The arguments after the program's name in a command line as GetCommandLineW gives it. Blanks
// (spaces and tabs) outside quotes separate arguments; a quote starts or ends a quoted part and is
// dropped; every other unit is kept, backslashes included. A Windows path holds no quote, so unlike
// the C runtime's rules `"C:\My Folder\"` is the folder with its trailing backslash, not a quote.
// The program's name is skipped as the system reads it: up to the closing quote when it starts with
// one, else up to the first blank. Empty arguments ("") are dropped.
std::vector<WidePath> split_path_arguments(WidePathView command_line);

// The absolute display form of an argument, resolved against `current_dir` (an absolute display
// path) as Windows resolves it: "/" read as "\", a relative path below the current folder, "\x" on
// its drive or share, "D:x" below the current folder when that is on D: and below "D:\" otherwise;
// then ".", "..", repeated separators and trailing dots and spaces of names as Windows reads them
// (path_as_windows_reads). A "\\?\" or "\\.\" path is taken as it stands, in display form. Trailing
// backslashes are removed, except the one of a drive root ("C:\"). Blanks around the argument are
// dropped; an argument of nothing but blanks gives an empty path.
WidePath resolve_argument_path(WidePathView argument, WidePathView current_dir);

// The folders to try, in order: every argument resolved; then, when there are several, the whole text
// after the program's name with its quotes removed, resolved, for a path with spaces typed without
// quotes ("vesk C:\Program Files").
std::vector<WidePath> folder_argument_candidates(WidePathView command_line, WidePathView current_dir);

}  // namespace vesk::fs
