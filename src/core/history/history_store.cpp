#include "core/history/history_store.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/history/history_format.h"
#include "core/unicode.h"

namespace vesk {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t FULL_HEADER_SIZE = HISTORY_HEADER_SIZE + MAX_SNAPSHOTS * HISTORY_INDEX_ENTRY_SIZE;
constexpr char TEMP_MARK[] = ".tmp-";
// A temporary file this old was left by a writer that did not finish.
constexpr auto STALE_TEMP_AGE = std::chrono::hours(1);

fs::path to_fs(PlatformPathView p) { return fs::path(PlatformPath(p)); }

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001B3ull;
    }
    return h;
}

// An opened history file: its size and its index; none when it is missing or unreadable.
struct OpenedFile {
    std::ifstream in;
    std::vector<BlockEntry> blocks;
};

std::optional<OpenedFile> open_history(const fs::path& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    OpenedFile f;
    f.in.open(path, std::ios::binary);
    if (!f.in) return std::nullopt;
    std::string head(static_cast<std::size_t>(std::min<std::uintmax_t>(size, FULL_HEADER_SIZE)), '\0');
    if (!f.in.read(head.data(), static_cast<std::streamsize>(head.size()))) return std::nullopt;
    std::optional<std::vector<BlockEntry>> blocks = decode_history_header(head, size);
    if (!blocks) return std::nullopt;
    f.blocks = std::move(*blocks);
    return f;
}

// The block's bytes when they can be read and match their checksum.
bool read_block(std::ifstream& in, const BlockEntry& b, std::string& bytes) {
    if (b.length > bytes.max_size()) return false;
    in.clear();
    if (!in.seekg(static_cast<std::streamoff>(b.offset))) return false;
    bytes.resize(static_cast<std::size_t>(b.length));
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
    return history_checksum(bytes) == b.checksum;
}

// The root path a block names, without decoding its folders.
std::optional<PlatformPath> block_root(std::string_view block) {
    // A block is its time, then the root's length and units: decode just that prefix.
    if (block.size() < 8) return std::nullopt;
    std::uint64_t length = 0;
    std::size_t at = 8;
    for (int shift = 0;; shift += 7) {
        if (at >= block.size() || shift > 63) return std::nullopt;
        const auto byte = static_cast<unsigned char>(block[at++]);
        length |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) break;
    }
    if (length > (block.size() - at) / sizeof(PathChar)) return std::nullopt;
    PlatformPath root(static_cast<std::size_t>(length), PathChar{});
    std::copy_n(block.data() + at, length * sizeof(PathChar), reinterpret_cast<char*>(root.data()));
    return root;
}

std::string unique_suffix() {
    static std::atomic<std::uint64_t> counter{0};
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::uint64_t mixed = now ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^
                                reinterpret_cast<std::uintptr_t>(&counter);
    char hex[17];
    for (int i = 0; i < 16; ++i) hex[i] = "0123456789abcdef"[(mixed >> (60 - 4 * i)) & 0xF];
    hex[16] = 0;
    return hex;
}

Error write_error(const fs::path& path, std::string_view what) {
    return Error{"Couldn't " + std::string(what) + " " + path_to_text(path.native())};
}

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Drops the files of the least recently scanned roots beyond the limit (an unreadable file counts as
// the least recent), and temporary files that a writer left behind. `keep` is never dropped.
void prune(const fs::path& folder, const fs::path& keep) {
    struct Candidate {
        std::int64_t newest;
        fs::path path;
    };
    std::vector<Candidate> files;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path path = it->path();
        const std::string name = path_to_text(path.filename().native());
        if (name.find(std::string(HISTORY_FILE_SUFFIX) + TEMP_MARK) != std::string::npos) {
            std::error_code tec;
            const auto written = fs::last_write_time(path, tec);
            if (!tec && now - written > STALE_TEMP_AGE) fs::remove(path, tec);
            continue;
        }
        if (!ends_with(name, HISTORY_FILE_SUFFIX) || path == keep) continue;
        std::optional<OpenedFile> opened = open_history(path);
        std::int64_t newest = INT64_MIN;
        if (opened)
            for (const BlockEntry& b : opened->blocks) newest = std::max(newest, b.scanned_at);
        files.push_back({newest, path});
    }
    if (files.size() < MAX_HISTORY_ROOTS) return;
    std::sort(files.begin(), files.end(), [](const Candidate& a, const Candidate& b) { return a.newest < b.newest; });
    for (std::size_t i = 0; i + (MAX_HISTORY_ROOTS - 1) < files.size(); ++i) {
        std::error_code rec;
        fs::remove(files[i].path, rec);
    }
}

}  // namespace

std::string root_comparison_form(PlatformPathView root) {
    std::string text = path_to_text(root);
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const char d = c == '\\' ? '/' : c;
        if (d == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(d);
    }
    while (out.size() > 1 && out.back() == '/') out.pop_back();
#ifdef _WIN32
    out = to_lower_full(out);
#endif
    return out;
}

std::string history_file_name(PlatformPathView root) {
    const std::uint64_t h = fnv1a(root_comparison_form(root));
    std::string name(16, '0');
    for (int i = 0; i < 16; ++i) name[static_cast<std::size_t>(i)] = "0123456789abcdef"[(h >> (60 - 4 * i)) & 0xF];
    return name + HISTORY_FILE_SUFFIX;
}

std::optional<PlatformPath> default_history_folder(
    const std::function<std::optional<PlatformPath>(std::string_view)>& env) {
#ifdef _WIN32
    std::optional<PlatformPath> local = env("LOCALAPPDATA");
    if (!local || local->empty()) return std::nullopt;
    PlatformPath p = *local;
    if (p.back() != L'\\' && p.back() != L'/') p += L'\\';
    return p + L"Vesk\\history";
#else
    const std::optional<PlatformPath> state = env("XDG_STATE_HOME");
    if (state && !state->empty() && state->front() == '/') {
        PlatformPath p = *state;
        join_with_slash(p, "vesk");
        join_with_slash(p, "history");
        return p;
    }
    const std::optional<PlatformPath> home = env("HOME");
    if (!home || home->empty()) return std::nullopt;
    PlatformPath p = *home;
    join_with_slash(p, ".local/state/vesk/history");
    return p;
#endif
}

std::optional<Snapshot> HistoryStore::latest(PlatformPathView root) const {
    std::optional<OpenedFile> f = open_history(to_fs(folder_) / history_file_name(root));
    if (!f) return std::nullopt;
    const std::string wanted = root_comparison_form(root);
    std::string bytes;
    for (const BlockEntry& b : f->blocks) {
        if (!read_block(f->in, b, bytes)) continue;
        std::optional<Snapshot> s = decode_snapshot(bytes);
        if (s && root_comparison_form(s->root_path) == wanted) return s;
    }
    return std::nullopt;
}

Result<void> HistoryStore::record(const Snapshot& snapshot) const {
    const fs::path folder = to_fs(folder_);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return write_error(folder, "create the history folder");
    const fs::path target = folder / history_file_name(snapshot.root_path);
    fs::path temp = target;
    temp += std::string(TEMP_MARK) + unique_suffix();

    std::vector<BlockEntry> blocks;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return write_error(temp, "write");
        // Room for the largest index; the real header is written last, once the kept blocks are known.
        const std::string placeholder(FULL_HEADER_SIZE, '\0');
        out.write(placeholder.data(), static_cast<std::streamsize>(placeholder.size()));

        const std::string block = encode_snapshot(snapshot);
        std::uint64_t at = FULL_HEADER_SIZE;
        blocks.push_back({at, block.size(), snapshot.scanned_at, history_checksum(block)});
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        at += block.size();

        // The older snapshots of the same root, copied as they are once their checksum holds.
        if (std::optional<OpenedFile> old = open_history(target)) {
            const std::string wanted = root_comparison_form(snapshot.root_path);
            std::string bytes;
            for (const BlockEntry& b : old->blocks) {
                if (blocks.size() >= MAX_SNAPSHOTS) break;
                if (!read_block(old->in, b, bytes)) continue;
                const std::optional<PlatformPath> root = block_root(bytes);
                if (!root || root_comparison_form(*root) != wanted) continue;
                blocks.push_back({at, bytes.size(), b.scanned_at, b.checksum});
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                at += bytes.size();
            }
        }
        const std::string header = encode_history_header(blocks);
        out.seekp(0);
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            return write_error(temp, "write");
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code rec;
        fs::remove(temp, rec);
        return write_error(target, "replace");
    }
    prune(folder, target);
    return {};
}

}  // namespace vesk
