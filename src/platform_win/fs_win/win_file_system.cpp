#include "platform_win/fs_win/win_file_system.h"

#include <map>
#include <mutex>
#include <optional>

#include "core/disk_size.h"
#include "core/file_time.h"
#include "core/saturating.h"
#include "core/unicode.h"

#include "platform_win/fs_rules/listing_errors.h"
#include "platform_win/fs_rules/path_forms.h"
#include "platform_win/fs_rules/protected_location.h"
#include "platform_win/fs_rules/size_queries.h"
#include "platform_win/fs_win/win_text.h"
#include "platform_win/system/environment.h"
#include "platform_win/system/system_error_text.h"

namespace vesk::fs {

using sys::environment_variable;
using sys::path_error_text;

namespace {

struct ClusterCache {
    std::mutex mutex;
    std::map<std::string, std::uint32_t> sizes;
};

ClusterCache& cluster_cache() {
    // Never destroyed: a scan thread still winding down may look a volume up while the process exits.
    static ClusterCache& cache = *new ClusterCache;
    return cache;
}

std::uint32_t cluster_size_of_folder(const WidePath& base, const FsApi& api) {
    const auto root = volume_root(display_form(wide_to_text(base)));
    const std::uint32_t size = root ? cluster_size_for(*root, api) : DEFAULT_CLUSTER_SIZE;
    return size == 0 ? 1 : size;
}

bool is_dot_name(WidePathView name) {
    return (name.size() == 1 && name[0] == L'.') || (name.size() == 2 && name[0] == L'.' && name[1] == L'.');
}

}  // namespace

std::uint32_t cluster_size_for(const std::string& volume_root, const FsApi& api) {
    ClusterCache& cache = cluster_cache();
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.sizes.find(volume_root); it != cache.sizes.end()) return it->second;
    }
    // Asked without the lock: two workers may both ask about a new volume, and get the same answer.
    const ClusterAnswer answer = api.cluster_geometry(path_from_text(volume_root));
    const std::uint32_t size =
        cluster_size_from(answer.succeeded, answer.sectors_per_cluster, answer.bytes_per_sector);
    std::lock_guard lock(cache.mutex);
    cache.sizes[volume_root] = size;
    return size;
}

namespace {

// Lists `folder` through the API, handing each entry to the sink as it is measured:
// sink.file(name, on-disk bytes, last write) and sink.folder(name, shown name, whether the scan is to enter
// it), in listing order. Returns whether the folder was listed, or why not; a folder that is gone lists as
// empty.
template <class Sink>
std::optional<ReadDirError> list_folder(const FsApi& api, const PlatformPath& folder,
                                        const std::atomic<bool>& cancel, Sink& sink) {
    if (cancel.load()) return ReadDirError::cancelled();

    WidePath pattern = to_extended_path(folder);
    if (pattern.empty() || pattern.back() != L'\\') pattern.push_back(L'\\');
    pattern.push_back(L'*');

    auto opened = api.open_search(pattern);
    if (!opened) {
        const std::uint32_t code = opened.error();
        const OpenFailure failure =
            classify_open_failure(code, [&] { return api.is_directory(to_extended_path(folder)); });
        if (failure == OpenFailure::EmptyListing) return std::nullopt;
        return ReadDirError::failed(path_error_text(folder, code));
    }
    DirectorySearch& search = *opened.value();

    const WidePath base = from_extended_path(folder);
    const std::uint32_t cluster = cluster_size_of_folder(base, api);

    std::uint64_t seen = 0;
    FoundEntry found;
    for (;;) {
        const std::uint32_t code = search.next(found);
        if (code != 0) {
            if (listing_complete(code)) return std::nullopt;
            return ReadDirError::failed(path_error_text(folder, code));
        }
        ++seen;
        if (!is_dot_name(found.name)) {
            if ((found.attributes & attr::DIRECTORY) != 0) {
                std::string text = wide_to_text(found.name);
                const bool descend = should_descend(found.attributes, text);
                sink.folder(found.name, std::move(text), descend);
            } else {
                std::optional<std::uint64_t> compressed;
                if (needs_compressed_size(found.attributes, found.logical_size)) {
                    const CompressedSizeAnswer a =
                        api.compressed_size(to_extended_path(join_path(base, found.name)));
                    compressed = compressed_size_from(a.low, a.high, a.error);
                }
                sink.file(found.name, on_disk_size(found.attributes, found.logical_size, cluster, compressed),
                          unix_seconds_from_filetime(found.last_write));
            }
        }
        if (seen % CANCEL_CHECK_INTERVAL == 0 && cancel.load()) return ReadDirError::cancelled();
    }
}

// Every unit of a name is kept where the shown name lost some, so a name that is not valid UTF-16 can
// still be listed and removed; only the shown name carries U+FFFD.
WidePathView own_units(WidePathView name) {
    return has_unpaired_surrogate(name) ? name : WidePathView();
}

// Keeps every entry, as read_dir returns them.
struct EntrySink {
    ListingCollector entries;

    void file(WidePathView name, std::uint64_t size, std::int64_t modified) {
        entries.push(
            DirEntry{wide_to_text(name), PlatformPath(own_units(name)), size, false, false, modified});
    }
    void folder(WidePathView name, std::string text, bool descend) {
        entries.push(DirEntry{std::move(text), PlatformPath(own_units(name)), 0, true, descend, 0});
    }
};

// Keeps what a scan needs: the files' totals and the names of the folders to enter.
struct StagingSink {
    StagedListing staged;
    FileCollector& files;

    void file(WidePathView name, std::uint64_t size, std::int64_t modified) {
        staged.own_size = sat_add(staged.own_size, size);
        staged.files = sat_add(staged.files, 1);
        files.add(wide_to_text(name), own_units(name), size, modified);
    }
    void folder(WidePathView name, std::string text, bool descend) {
        if (descend) staged.names.emplace_back(text, own_units(name));
    }
};

}  // namespace

ReadDirResult WinFileSystem::read_dir(const PlatformPath& folder, const std::atomic<bool>& cancel) const {
    EntrySink sink;
    if (std::optional<ReadDirError> failed = list_folder(*api_, folder, cancel, sink))
        return std::move(*failed);
    return sink.entries.take();
}

StagedListingResult WinFileSystem::stage_dir(const PlatformPath& folder, const std::atomic<bool>& cancel,
                                             FileCollector& files) const {
    StagingSink sink{{}, files};
    if (std::optional<ReadDirError> failed = list_folder(*api_, folder, cancel, sink))
        return std::move(*failed);
    return std::move(sink.staged);
}

JoinRule WinFileSystem::join_rule() const {
    return &join_as_listed;
}

std::string WinFileSystem::display_name(const PlatformPath& path) const {
    return display_name_of(path);
}

bool WinFileSystem::is_protected_location(const PlatformPath& path) const {
    const auto profile = environment_variable(L"USERPROFILE");
    std::optional<std::string> profile_text;
    if (profile) profile_text = wide_to_text(*profile);
    if (is_protected_path_text(wide_to_text(path), profile_text)) return true;

    // No text rule sees every spelling of a place: an 8.3 short name, an administrative share, a
    // substituted drive or a path through a link. The object itself tells.
    const auto item = api_->identity(to_extended_path(absolute_display_units(path)));
    if (!item) return false;  // nothing there to protect, or nothing we may look at: the text decides
    for (const std::string& place : protected_locations(api_->local_drives(), profile_text)) {
        if (api_->identity(to_extended_path(utf8_to_utf16<wchar_t>(place))) == item) return true;
    }
    return false;
}

}  // namespace vesk::fs
