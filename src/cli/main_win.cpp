// vesk-cli.exe: the arguments are read from the command line by vesk.exe's rules (a quote only
// groups, so "D:\My Folder\" is that folder, where the C runtime's argv would end in a quote) and
// handed on as UTF-8; the folder is resolved against the current folder as vesk.exe resolves it, and
// scanned with the Windows file system, or read from its volume's MFT where that can be read
// (--source). Output is UTF-8; the console is switched to UTF-8 for the run and switched back at the
// end. Output is written in binary mode: the bytes on stdout and stderr are the bytes vesk-cli makes
// on every system (lines end with LF, CSV records with CRLF).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include <iostream>
#include <memory>
#include <thread>

#include "cli/cli.h"
#include "platform_win/fs_rules/folder_arguments.h"
#include "platform_win/fs_rules/path_forms.h"
#include "platform_win/fs_win/win_file_system.h"
#include "platform_win/fs_win/win_text.h"
#include "platform_win/mft/win_volume_access.h"
#include "platform_win/system/history_folder.h"
#include "platform_win/system/system_error_text.h"

namespace {

vesk::Result<void> root_problem(const vesk::PlatformPath& path) {
    const vesk::fs::WidePath extended = vesk::fs::to_extended_path(path);
    const DWORD attributes = GetFileAttributesW(extended.c_str());
    const std::string text = vesk::fs::wide_to_text(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME)
            return vesk::Error{"no such folder: " + text};
        return vesk::Error{vesk::sys::path_error_text(path, code)};
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return vesk::Error{"not a folder: " + text};
    return {};
}

class ConsoleUtf8 {
public:
    ConsoleUtf8() : previous_(GetConsoleOutputCP()) {
        if (previous_ != 0) (void)SetConsoleOutputCP(CP_UTF8);  // no console: output is redirected
    }
    ConsoleUtf8(const ConsoleUtf8&) = delete;
    ConsoleUtf8& operator=(const ConsoleUtf8&) = delete;
    ~ConsoleUtf8() {
        if (previous_ != 0) (void)SetConsoleOutputCP(previous_);
    }

private:
    UINT previous_;
};

}  // namespace

int wmain(int, wchar_t**) {
    // In text mode the C runtime would write every LF as CRLF, and so each CSV record's CRLF as
    // CR CR LF. Failing (no such stream) leaves nothing to write to.
    (void)_setmode(_fileno(stdout), _O_BINARY);
    (void)_setmode(_fileno(stderr), _O_BINARY);
    const ConsoleUtf8 console;
    std::vector<std::string> args;
    const wchar_t* line = GetCommandLineW();
    for (const vesk::fs::WidePath& a : vesk::fs::split_path_arguments(line ? line : L""))
        args.push_back(vesk::fs::wide_to_text(a));
    const vesk::fs::WinFileSystem fs;
    const vesk::PlatformPath current = vesk::fs::current_directory();
    const std::shared_ptr<const vesk::FastScan> mft = vesk::mft::make_mft_scan();
    const vesk::cli::CliPlatform platform{
        .fs = fs,
        .path_from_arg =
            [&current](const std::string& arg) {
                return vesk::fs::resolve_argument_path(vesk::path_from_text(arg), current);
            },
        .check_root = root_problem,
        .processors = std::thread::hardware_concurrency(),
        .history_folder = vesk::sys::history_folder(),
        .fast_scan = mft.get(),
    };
    const int code = vesk::cli::run_cli(args, platform, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
