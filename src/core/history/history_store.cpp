#include "core/history/history_store.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/history/history_format.h"
#include "core/unicode.h"

namespace vesk {
namespace fs = std::filesystem;

namespace {

constexpr char TEMP_MARK[] = ".tmp-";
// A temporary file this old was left by a writer that did not finish.
constexpr auto STALE_TEMP_AGE = std::chrono::hours(1);
// "<16 hex digits of the root>-<16 hex digits of the order of writing>.vhist"
constexpr std::size_t HEX_DIGITS = 16;
constexpr std::size_t FILE_NAME_SIZE = 2 * HEX_DIGITS + 1 + sizeof HISTORY_FILE_SUFFIX - 1;

fs::path to_fs(PlatformPathView p) {
    return fs::path(PlatformPath(p));
}

// FNV-1a over the units' bytes, as memory holds them.
std::uint64_t fnv1a(PlatformPathView units) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    const auto* p = reinterpret_cast<const unsigned char*>(units.data());
    for (std::size_t i = 0; i < units.size() * sizeof(PathChar); ++i) {
        h ^= p[i];
        h *= 0x100000001B3ull;
    }
    return h;
}

std::string hex16(std::uint64_t v) {
    std::string s(HEX_DIGITS, '0');
    for (std::size_t i = 0; i < HEX_DIGITS; ++i) s[i] = "0123456789abcdef"[(v >> (60 - 4 * i)) & 0xF];
    return s;
}

std::optional<std::uint64_t> parse_hex16(std::string_view s) {
    if (s.size() != HEX_DIGITS) return std::nullopt;
    std::uint64_t v = 0;
    for (const char c : s) {
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else {
            return std::nullopt;
        }
        v = (v << 4) | static_cast<std::uint64_t>(d);
    }
    return v;
}

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string unique_suffix() {
    static std::atomic<std::uint64_t> counter{0};
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::uint64_t mixed =
        now ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^ reinterpret_cast<std::uintptr_t>(&counter);
    return hex16(mixed);
}

Error write_error(const fs::path& path, std::string_view what) {
    return Error{"Couldn't " + std::string(what) + " " + path_to_text(path.native())};
}

// One snapshot file of the store.
struct StoredFile {
    std::string prefix;       // its root's
    std::uint64_t order = 0;  // of writing: larger is more recent
    std::uint64_t bytes = 0;
    fs::path path;
};

// What the store's folder holds: its snapshot files, and the files that are only in the way.
struct Listing {
    std::vector<StoredFile> files;
    std::vector<fs::path> leftovers;  // temporary files a writer left, files of an older format
    std::uint64_t next_order = 1;
};

Listing list_store(const fs::path& folder) {
    Listing l;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path path = it->path();
        const std::string name = path_to_text(path.filename().native());
        if (name.find(std::string(HISTORY_FILE_SUFFIX) + TEMP_MARK) != std::string::npos) {
            std::error_code tec;
            const auto written = fs::last_write_time(path, tec);
            if (!tec && now - written > STALE_TEMP_AGE) l.leftovers.push_back(path);
            continue;
        }
        if (!ends_with(name, HISTORY_FILE_SUFFIX)) continue;
        const std::optional<std::uint64_t> root = parse_hex16(std::string_view(name).substr(0, HEX_DIGITS));
        const std::optional<std::uint64_t> order =
            name.size() == FILE_NAME_SIZE && name[HEX_DIGITS] == '-'
                ? parse_hex16(std::string_view(name).substr(HEX_DIGITS + 1, HEX_DIGITS))
                : std::nullopt;
        std::error_code sec;
        const std::uintmax_t bytes = it->file_size(sec);
        if (!root || !order || sec) {
            if (!sec) l.leftovers.push_back(path);  // the one file a root had before this format
            continue;
        }
        l.files.push_back({name.substr(0, HEX_DIGITS), *order, bytes, path});
        if (*order >= l.next_order) l.next_order = *order == UINT64_MAX ? UINT64_MAX : *order + 1;
    }
    return l;
}

// The files of the root named by `prefix`, most recently written first.
std::vector<StoredFile> files_of(const fs::path& folder, const std::string& prefix) {
    std::vector<StoredFile> files = list_store(folder).files;
    std::erase_if(files, [&](const StoredFile& f) { return f.prefix != prefix; });
    std::sort(files.begin(), files.end(),
              [](const StoredFile& a, const StoredFile& b) { return a.order > b.order; });
    return files;
}

// The size of the opened file, as this stream sees it.
std::optional<std::uint64_t> stream_size(std::ifstream& in) {
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    if (!in || size < 0) return std::nullopt;
    return static_cast<std::uint64_t>(size);
}

// Matches a stored snapshot to the current tree while it is read, once its root is the one wanted.
class MatchingVisitor final : public SnapshotVisitor {
public:
    MatchingVisitor(const SnapshotSource& current, const PlatformPath& wanted)
        : current_(current), wanted_(wanted) {}

    bool begin(PlatformPathView root, std::uint64_t) override {
        if (root_comparison_form(root) != wanted_) return false;
        matcher_.emplace(current_);
        return true;
    }
    void folder(std::uint64_t index, std::uint64_t parent, PlatformPathView name, std::uint64_t size,
                std::uint64_t) override {
        matcher_->add(index, parent, name, size);
    }
    Baseline take(std::int64_t scanned_at) { return matcher_->take(scanned_at); }

private:
    const SnapshotSource& current_;
    const PlatformPath& wanted_;
    std::optional<SnapshotMatcher> matcher_;
};

// A temporary file that is removed on every way out unless it was renamed into its place.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (path_.empty()) return;
        std::error_code ec;
        fs::remove(path_, ec);
    }
    const fs::path& path() const { return path_; }
    void keep() { path_.clear(); }

private:
    fs::path path_;
};

void remove_file(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// Applies the store's limits to what the folder held before the save plus the file just written,
// which is the most recent of all and always stays; the least recently written files go first.
void prune(Listing listing, const StoredFile& written, const HistoryLimits& limits) {
    for (const fs::path& p : listing.leftovers) remove_file(p);
    std::erase_if(listing.files, [&](const StoredFile& f) { return f.path == written.path; });
    listing.files.push_back(written);
    std::sort(listing.files.begin(), listing.files.end(),
              [](const StoredFile& a, const StoredFile& b) { return a.order > b.order; });

    // Per root: its most recent snapshots, as many as it may keep within its byte limit. Roots in the
    // order of their most recent snapshot, as many as the store keeps.
    struct RootUse {
        std::size_t snapshots = 0;
        std::uint64_t bytes = 0;
        bool full = false;
    };
    std::map<std::string, RootUse> roots;
    std::vector<const StoredFile*> kept;
    for (const StoredFile& f : listing.files) {
        const bool new_root = roots.find(f.prefix) == roots.end();
        RootUse& use = roots[f.prefix];
        const bool is_written = f.path == written.path;
        if (!is_written &&
            (use.full || (new_root && roots.size() > limits.roots) ||
             use.snapshots >= limits.snapshots_per_root || f.bytes > limits.bytes_per_root - use.bytes)) {
            use.full = true;
            remove_file(f.path);
            continue;
        }
        use.snapshots += 1;
        use.bytes += std::min(f.bytes, limits.bytes_per_root);
        kept.push_back(&f);
    }
    // Everything: from the least recently written while over the limit.
    std::uint64_t total = 0;
    for (const StoredFile* f : kept) total += f->bytes;
    for (auto it = kept.rbegin(); it != kept.rend() && total > limits.bytes; ++it) {
        if ((*it)->path == written.path) continue;
        remove_file((*it)->path);
        total -= (*it)->bytes;
    }
}

}  // namespace

PlatformPath root_comparison_form(PlatformPathView root) {
    PlatformPath out;
    out.reserve(root.size());
    for (const PathChar c : root) {
        const PathChar d = c == PathChar('\\') ? PathChar('/') : c;
        if (d == PathChar('/') && !out.empty() && out.back() == PathChar('/')) continue;
        out.push_back(d);
    }
    while (out.size() > 1 && out.back() == PathChar('/')) out.pop_back();
#ifdef _WIN32
    // Lower-cased run by run of well-formed units; an unpaired surrogate is kept as it is, so two
    // roots that differ only there stay two roots.
    PlatformPath lowered;
    lowered.reserve(out.size());
    std::size_t run = 0;
    const auto flush = [&](std::size_t end) {
        if (end > run)
            lowered += utf8_to_utf16<wchar_t>(
                to_lower_full(utf16_to_utf8(PlatformPathView(out).substr(run, end - run))));
    };
    for (std::size_t i = 0; i < out.size(); ++i) {
        const wchar_t u = out[i];
        const bool high = u >= 0xD800 && u <= 0xDBFF, low = u >= 0xDC00 && u <= 0xDFFF;
        if (high && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) {
            ++i;  // a pair: part of the run
            continue;
        }
        if (!high && !low) continue;
        flush(i);
        lowered.push_back(u);
        run = i + 1;
    }
    flush(out.size());
    out = std::move(lowered);
#endif
    return out;
}

std::string history_file_prefix(PlatformPathView root) {
    return hex16(fnv1a(root_comparison_form(root)));
}

std::optional<Baseline> HistoryStore::compare(const SnapshotSource& current) const {
    try {
        const PlatformPath wanted = root_comparison_form(current.root());
        for (const StoredFile& f : files_of(to_fs(folder_), history_file_prefix(current.root()))) {
            std::ifstream in(f.path, std::ios::binary);
            const std::optional<std::uint64_t> size = in ? stream_size(in) : std::nullopt;
            if (!size) continue;
            MatchingVisitor visitor(current, wanted);
            if (const std::optional<SnapshotHeader> h = read_snapshot(in, *size, visitor))
                return visitor.take(h->scanned_at);
            // Damaged or another root's: an older snapshot may still serve.
        }
    } catch (const std::exception&) {
        // Out of memory while reading counts as no history, as any other failure to read does.
    }
    return std::nullopt;
}

std::optional<Snapshot> HistoryStore::latest(PlatformPathView root) const {
    try {
        const PlatformPath wanted = root_comparison_form(root);
        for (const StoredFile& f : files_of(to_fs(folder_), history_file_prefix(root))) {
            std::ifstream in(f.path, std::ios::binary);
            const std::optional<std::uint64_t> size = in ? stream_size(in) : std::nullopt;
            if (!size || *size > MAX_SNAPSHOT_FILE_BYTES) continue;
            std::string bytes(static_cast<std::size_t>(*size), '\0');
            if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) continue;
            std::optional<Snapshot> s = decode_snapshot(bytes);
            if (s && root_comparison_form(s->root_path) == wanted) return s;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

Result<void> HistoryStore::record(const SnapshotSource& snapshot) const {
    const fs::path folder = to_fs(folder_);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return write_error(folder, "create the history folder");

    Listing listing = list_store(folder);
    StoredFile written;
    written.prefix = history_file_prefix(snapshot.root());
    written.order = listing.next_order;
    written.path = folder / (written.prefix + "-" + hex16(written.order) + HISTORY_FILE_SUFFIX);
    fs::path temp_path = written.path;
    temp_path += std::string(TEMP_MARK) + unique_suffix();

    TemporaryFile temp(std::move(temp_path));
    {
        std::ofstream out(temp.path(), std::ios::binary | std::ios::trunc);
        if (!out) return write_error(temp.path(), "write");
        const Result<void> wrote = write_snapshot(out, snapshot);
        out.close();
        if (!wrote) return wrote.error();
        if (!out) return write_error(temp.path(), "write");
    }
    written.bytes = fs::file_size(temp.path(), ec);
    if (ec) return write_error(temp.path(), "write");
    fs::rename(temp.path(), written.path, ec);
    if (ec) return write_error(written.path, "write");
    temp.keep();
    prune(std::move(listing), written, limits_);
    return {};
}

}  // namespace vesk
