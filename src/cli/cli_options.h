#pragma once
// The command line of vesk-cli (CLI_USAGE): a scan printed as text, JSON, CSV or the changes since
// the previous scan, of a folder or of a folder in an NTFS image; or --help, or --version.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace vesk::cli {

inline constexpr char CLI_USAGE[] =
    "Usage: vesk-cli [--threads N] [--top K] [--largest N] [--types] [--json | --csv]\n"
    "                [--no-history] [--cross-mounts] [--source S] FOLDER\n"
    "       vesk-cli [--threads N] [--top K] --changes [--cross-mounts] [--source S] FOLDER\n"
    "       vesk-cli [--threads N] [--top K] [--largest N] [--types] [--json | --csv]\n"
    "                --ntfs-image FILE [FOLDER]\n"
    "       vesk-cli --help | --version\n"
    "Scans FOLDER and prints its totals and its K largest folders, or every folder as JSON or CSV.\n"
    "  --threads N  scan on N threads, 1 to 64 (default: the processor count, 2 to 8)\n"
    "  --top K      list the K largest folders (default 10; 0 lists none)\n"
    "  --largest N  also list the N largest files of the whole tree (at most 1000): path, size,\n"
    "               last write in UTC; with --csv, that table alone\n"
    "  --types      also list the space by file type: extension, category, size, files; with\n"
    "               --csv, that table alone\n"
    "  --json       print the tree as one JSON object instead\n"
    "  --csv        print one CSV record per folder instead: path, size, own_size (bytes, the\n"
    "               files directly inside), files, folders (everything below it), unreadable\n"
    "               (1 when the folder could not be read)\n"
    "  --cross-mounts\n"
    "               also enter folders on other file systems (mount points), which are otherwise\n"
    "               listed but neither entered nor counted (not on Windows)\n"
    "  --source mft|list|auto\n"
    "               read the tree from the volume's MFT (Windows, as administrator), list the\n"
    "               folders, or the MFT where it can be read and else the listing (default auto)\n"
    "  --ntfs-image FILE\n"
    "               scan FILE, an NTFS volume image or device, from its file table; FOLDER is then\n"
    "               the folder inside the volume (default: its root)\n"
    "  --changes    list the K folders that grew most since the previous scan of FOLDER\n"
    "  --no-history neither compare with the previous scan nor record this one\n"
    "  --help       print this text\n"
    "  --version    print the version of Vesk\n"
    "Exit status: 0 scanned (also when some folders inside could not be read: they are\n"
    "  reported), 1 the folder could not be scanned, 2 bad arguments (also options that can't be\n"
    "  used together).\n";

inline constexpr int EXIT_SCANNED = 0;
inline constexpr int EXIT_SCAN_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

// Where the tree comes from: the volume's master file table, the folder listing, or the table where
// it can be read and else the listing.
enum class SourceChoice { Auto, Mft, List };

// The lists of files to print beside the folders: the N largest files (none: not asked), the types.
struct FileListsAsked {
    std::optional<std::uint64_t> largest;
    bool types = false;
    bool any() const noexcept { return largest.has_value() || types; }
};

// What a scan prints: the report, the whole tree as JSON or as CSV, or the folders that grew most
// since the previous scan.
enum class Output { Text, Json, Csv, Changes };

struct CliOptions {
    std::uint64_t threads = 0;  // 0: the default for this machine
    std::uint64_t top = 10;
    Output output = Output::Text;
    bool cross_mounts = false;
    bool no_history = false;
    bool help = false;
    bool version = false;
    SourceChoice source = SourceChoice::Auto;
    std::string folder;      // as given, in the platform's argument encoding (UTF-8 on Windows)
    std::string ntfs_image;  // --ntfs-image: the volume to read; `folder` is then inside it
    FileListsAsked lists;
};

// The options of `args` (without the program name), or a message saying what is wrong.
Result<CliOptions> parse_cli_args(const std::vector<std::string>& args);

}  // namespace vesk::cli
