/*
 * Reads the arguments in one pass, then judges them together. The first bad argument ends the pass
 * with its error, even after --help. A repeated option with a value keeps the last one, while a
 * second folder is an error. Only when the pass is over are clashing options looked for, the
 * output chosen from its flags and a missing folder reported, in that order.
 */
#include "cli/cli_options.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "core/file_stats.h"

namespace vesk::cli {

namespace {

// The whole text must be a decimal number within `lo` to `hi`. "8x" fails because from_chars stops
// before the end, "-1" and "+5" because it takes no sign for an unsigned type, and twenty nines
// because they overflow 64 bits.
std::optional<std::uint64_t> parse_number(std::string_view text, std::uint64_t lo, std::uint64_t hi) {
    std::uint64_t v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc{} || ptr != end || v < lo || v > hi) return std::nullopt;
    return v;
}

std::optional<SourceChoice> parse_source(std::string_view text) {
    if (text == "auto") return SourceChoice::Auto;
    if (text == "mft") return SourceChoice::Mft;
    if (text == "list") return SourceChoice::List;
    return std::nullopt;
}

}  // namespace

Result<CliOptions> parse_cli_args(const std::vector<std::string>& args) {
    CliOptions o;
    bool have_folder = false, options_done = false, source_given = false;
    // The outputs asked for: more than one is a clash, named below whatever order they came in.
    bool json = false, csv = false, changes = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // A lone "-" and an empty argument count as folders, and so does everything after "--":
        // `-- --json` scans a folder named "--json".
        if (options_done || a.empty() || a[0] != '-' || a == "-") {
            if (have_folder) return Error{"only one folder can be scanned at a time"};
            o.folder = std::string(a);
            have_folder = true;
            continue;
        }
        if (a == "--") {
            options_done = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        if (a == "--json") {
            json = true;
            continue;
        }
        if (a == "--csv") {
            csv = true;
            continue;
        }
        if (a == "--types") {
            o.lists.types = true;
            continue;
        }
        if (a == "--version") {
            o.version = true;
            continue;
        }
        if (a == "--cross-mounts") {
            o.cross_mounts = true;
            continue;
        }
        if (a == "--changes") {
            changes = true;
            continue;
        }
        if (a == "--no-history") {
            o.no_history = true;
            continue;
        }
        if (a == "--source" || a.starts_with("--source=")) {
            if (a == "--source" && i + 1 >= args.size()) return Error{"--source needs mft, list or auto"};
            // The separate form takes the next argument whatever it looks like, so `--source
            // --json` fails with "--json" as the bad value. "--source=" is 9 characters long, so
            // "--source=mft" leaves "mft".
            const std::string_view value = a == "--source" ? std::string_view(args[++i]) : a.substr(9);
            const std::optional<SourceChoice> source = parse_source(value);
            if (!source) return Error{"--source needs mft, list or auto, not \"" + std::string(value) + "\""};
            o.source = *source;
            // Tells an explicit `--source auto` from the default, which the clash with
            // --ntfs-image depends on.
            source_given = true;
            continue;
        }
        // Only the separate form is known: "--ntfs-image=FILE" ends as an unknown option below.
        if (a == "--ntfs-image") {
            if (i + 1 >= args.size()) return Error{"--ntfs-image needs a volume image file"};
            o.ntfs_image = args[++i];
            continue;
        }
        // --threads N and --threads=N, likewise --top.
        std::string_view name = a, value;
        bool inline_value = false;
        // "--top=5" splits into "--top" and "5". For "--top=" the value is empty but still inline,
        // so it is refused as a number instead of the next argument being taken.
        if (const std::size_t eq = a.find('='); eq != std::string_view::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            inline_value = true;
        }
        // Checked before a value is fetched, so an unknown option is named as such and not as one
        // lacking a number.
        if (name != "--threads" && name != "--top" && name != "--largest")
            return Error{"unknown option: " + std::string(a)};
        if (!inline_value) {
            if (i + 1 >= args.size()) return Error{std::string(name) + " needs a number"};
            value = args[++i];
        }
        if (name == "--threads") {
            // Starts at 1 because 0 in `threads` stands for the machine's default.
            const auto n = parse_number(value, 1, 64);
            if (!n) return Error{"--threads needs a number from 1 to 64, not \"" + std::string(value) + "\""};
            o.threads = *n;
        } else if (name == "--largest") {
            const auto n = parse_number(value, 1, MAX_LARGEST_FILES);
            if (!n)
                return Error{"--largest needs a number from 1 to 1000, not \"" + std::string(value) + "\""};
            o.lists.largest = *n;
        } else {
            // 0 is valid here and lists no folders.
            const auto n = parse_number(value, 0, 1'000'000'000);
            if (!n) return Error{"--top needs a number from 0 up, not \"" + std::string(value) + "\""};
            o.top = *n;
        }
    }
    // Options that would each undo what the other asks for are refused rather than one of them
    // dropped: the first clash in this list is named.
    const bool image = !o.ntfs_image.empty();
    // The order decides which clash is named: --json, --csv and --changes together give "--json
    // and --csv". The last row needs all three, as --csv with just one of the lists prints that
    // list's table.
    const struct {
        bool both;
        const char* text;
    } clashes[] = {
        {json && csv, "--json and --csv"},
        {changes && json, "--changes and --json"},
        {changes && csv, "--changes and --csv"},
        {changes && o.no_history, "--changes and --no-history"},
        {image && changes, "--ntfs-image and --changes"},
        {image && source_given, "--ntfs-image and --source"},
        {image && o.cross_mounts, "--ntfs-image and --cross-mounts"},
        {changes && o.lists.largest.has_value(), "--changes and --largest"},
        {changes && o.lists.types, "--changes and --types"},
        {csv && o.lists.largest.has_value() && o.lists.types, "--csv, --largest and --types"},
    };
    for (const auto& clash : clashes)
        if (clash.both) return Error{std::string(clash.text) + " can't be used together"};
    // At most one of the three flags is still set after the clash check, so the order of these
    // tests doesn't matter.
    o.output = json ? Output::Json : csv ? Output::Csv : changes ? Output::Changes : Output::Text;
    // An image needs no folder: `folder` then stays empty, and the usage text gives the volume's
    // root as the default.
    if (!have_folder && !o.help && !o.version && o.ntfs_image.empty()) return Error{"no folder given"};
    return o;
}

}  // namespace vesk::cli
