#include "platform_posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/saturating.h"
#include "core/unique_resource.h"
#include "platform_posix/posix_error_text.h"
#include "platform_posix/unique_fd.h"

namespace vesk::posix {

namespace {

constexpr int DIRECTORY_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

}  // namespace

int PosixCalls::open_directory(const char* path) const {
    return ::open(path, DIRECTORY_FLAGS);
}
int PosixCalls::open_directory_at(int dir_fd, const char* path) const {
    return ::openat(dir_fd, path, DIRECTORY_FLAGS);
}
DIR* PosixCalls::open_dir_stream(int fd) const {
    return ::fdopendir(fd);
}
struct dirent* PosixCalls::read_dir_entry(DIR* dir) const {
    return ::readdir(dir);
}

int PosixCalls::stat_entry(int dir_fd, const char* name, EntryStat* st) const {
#if defined(STATX_ATTR_MOUNT_ROOT)
    // statx, because only it tells a mount root: a bind mount of a folder of the same file system
    // keeps the device number. AT_NO_AUTOMOUNT: an automount point is measured as it stands rather
    // than mounted by being looked at.
    struct statx sx;
    if (::statx(dir_fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_TYPE | STATX_MODE | STATX_BLOCKS | STATX_MTIME, &sx) != 0)
        return -1;
    st->mode = sx.stx_mode;
    st->device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st->blocks = (sx.stx_mask & STATX_BLOCKS) != 0 ? sx.stx_blocks : 0;
    st->modified = (sx.stx_mask & STATX_MTIME) != 0 ? sx.stx_mtime.tv_sec : 0;
    st->mount_root = (sx.stx_attributes_mask & sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
#else
    struct stat s;
    if (::fstatat(dir_fd, name, &s, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    st->mode = s.st_mode;
    st->device = s.st_dev;
    st->blocks = static_cast<std::uint64_t>(s.st_blocks < 0 ? 0 : s.st_blocks);
    st->modified = static_cast<std::int64_t>(s.st_mtime);
    st->mount_root = false;
#endif
    return 0;
}

void PosixCalls::close_dir_stream(DIR* dir) const {
    (void)::closedir(dir);
}  // read-only: nothing to lose

std::optional<std::string> PosixCalls::read_mount_table() const {
#if defined(__linux__)
    const unique_fd fd(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
    if (!fd) return std::nullopt;
    std::string table;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        table.append(buffer, static_cast<std::size_t>(n));
    }
    return table;
#else
    return std::nullopt;
#endif
}

const PosixCalls& system_posix_calls() {
    static const PosixCalls calls;
    return calls;
}

namespace {

// A directory stream together with the calls that opened it, so that it is closed through them too.
struct dir_stream_traits {
    struct pointer {
        const PosixCalls* calls = nullptr;
        DIR* dir = nullptr;
        // Whether a stream is owned depends on the stream alone.
        friend bool operator==(const pointer& a, const pointer& b) noexcept { return a.dir == b.dir; }
    };
    static constexpr pointer invalid() noexcept { return {}; }
    static void close(pointer p) noexcept { p.calls->close_dir_stream(p.dir); }
};
using DirStream = unique_resource<dir_stream_traits>;

// Names are nearly always well-formed UTF-8: they are checked and copied once, and only an
// ill-formed one is rebuilt with U+FFFD in place of its bad bytes.
bool is_well_formed_utf8(std::string_view raw) {
    // Nearly every name is ASCII: eight bytes at a time while they are.
    std::size_t pos = 0;
    for (std::uint64_t word; pos + 8 <= raw.size(); pos += 8) {
        std::memcpy(&word, raw.data() + pos, 8);
        if ((word & 0x8080'8080'8080'8080ull) != 0) break;
    }
    while (pos < raw.size()) {
        if (static_cast<unsigned char>(raw[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        if (decode_utf8(raw, pos) == REPLACEMENT_CHARACTER &&
            raw.substr(start, pos - start) != "\xEF\xBF\xBD")
            return false;
    }
    return true;
}

// The name shown, with the raw bytes kept beside it only when the shown name lost some of them.
void set_name(DirEntry& e, std::string_view raw) {
    if (is_well_formed_utf8(raw)) {
        e.name = std::string(raw);
    } else {
        e.name = sanitize_utf8(raw);
        e.units = PlatformPath(raw);
    }
}

std::uint64_t on_disk_bytes(std::uint64_t blocks) {
    return blocks > U64_MAX / 512 ? U64_MAX : blocks * 512;
}

// The folder opened as open_directory would open it. A path of PATH_MAX bytes or more is refused by
// the system, so it is opened in steps that each end before a slash and are shorter than PATH_MAX,
// every step relative to the folder the one before opened, and the first relative to the deepest
// folder on the way that was kept open for this. The steps resolve the same names as one call on the
// whole path would, so a long path means what a short one does.
// On failure the owner is empty and errno tells why.
unique_fd open_directory_any_length(const PosixCalls& calls, const DeepFolders& deep,
                                    const PlatformPath& path) {
    if (path.size() < PATH_MAX) return unique_fd(calls.open_directory(path.c_str()));
    DeepFolders::Base base = deep.base_for(path);
    unique_fd fd = std::move(base.fd);
    std::size_t begin = base.offset;
    while (begin < path.size()) {
        std::size_t end = path.size();
        if (end - begin >= PATH_MAX) {
            end = path.rfind('/', begin + PATH_MAX - 1);
            if (end == PlatformPath::npos || end <= begin) {  // one name longer than any path: not a folder
                fd.reset();
                errno = ENAMETOOLONG;
                return fd;
            }
        }
        const PlatformPath step = path.substr(begin, end - begin);
        unique_fd next(fd ? calls.open_directory_at(fd.get(), step.c_str())
                          : calls.open_directory(step.c_str()));
        const int err = errno;
        fd = std::move(next);  // closing the folder above may set errno
        if (!fd) {
            errno = err;
            return fd;
        }
        begin = end;
        while (begin < path.size() && path[begin] == '/') ++begin;
    }
    return fd;
}

// Every listing ends in one of three ways: complete, gone (the folder was removed or replaced while
// it was listed, so it holds nothing now), or failed.
struct ListingEnd {
    bool gone = false;
    std::optional<ReadDirError> error;
};

// Lists `folder`, handing each entry to the sink as it is measured: sink.file(raw name, on-disk bytes,
// last write) and sink.folder(raw name, whether the scan is to enter it), in listing order.
template <class Sink>
ListingEnd list_folder(const PosixCalls& calls, const DeepFolders& deep,
                       const std::optional<MountPointNames>& mount_point_names, MountPoints mount_points,
                       const PlatformPath& folder, const std::atomic<bool>& cancel, Sink& sink) {
    if (cancel.load()) return {false, ReadDirError::cancelled()};
    const auto failed = [&](int err) {
        return ListingEnd{false, ReadDirError::failed(posix_error_text(folder, err))};
    };

    unique_fd fd = open_directory_any_length(calls, deep, folder);
    if (!fd) {
        const int err = errno;
        // Gone, or replaced by a file, between being queued and being listed.
        if (err == ENOENT || err == ENOTDIR) return {true, std::nullopt};
        return failed(err);
    }
    DIR* raw = calls.open_dir_stream(fd.get());
    if (raw == nullptr) return failed(errno);  // fdopendir leaves the descriptor to its owner when it fails
    (void)fd.release();                        // the stream's now
    const DirStream dir(dir_stream_traits::pointer{&calls, raw});
    const int dir_fd = ::dirfd(raw);
    // Its sub-folders' paths may be past what one call takes: they are opened from here.
    if (folder.size() >= PATH_MAX - NAME_MAX) deep.keep(folder, dir_fd);

    // The folder's own device is what a mount point below it differs in, measured when a sub-folder
    // may be one. Looking up "." also needs the permission to search the folder, as measuring any
    // entry does: a folder that can be read but not searched fails as one folder, with its own path.
    // A folder where some entry was measured is searchable; any other that holds something is looked
    // up once at the end. An empty one is not: it has nothing that a search could fail to reach.
    std::optional<EntryStat> self;
    bool searched = false;
    bool holds_any = false;
    ListingEnd self_failed;  // how the listing ends when "." can't be looked up
    const auto look_up_self = [&] {
        EntryStat st;
        if (calls.stat_entry(dir_fd, ".", &st) == 0) {
            self = st;
            return true;
        }
        const int err = errno;
        self_failed =
            err == ENOENT ? ListingEnd{true, std::nullopt} : failed(err);  // ENOENT: removed since opened
        return false;
    };
    const bool skip_mount_points = mount_points == MountPoints::Skipped;

    std::uint64_t seen = 0;
    for (;;) {
        errno = 0;
        const struct dirent* d = calls.read_dir_entry(dir.get().dir);
        if (d == nullptr) {
            if (errno != 0) return failed(errno);
            break;
        }
        if (++seen % CANCEL_CHECK_INTERVAL == 0 && cancel.load()) return {false, ReadDirError::cancelled()};

        const std::string_view raw_name(d->d_name);
        if (raw_name == "." || raw_name == "..") continue;
        holds_any = true;

        bool is_dir = d->d_type == DT_DIR;
        bool other_mount = false;
        std::uint64_t size = 0;
        std::int64_t modified = 0;
        // A folder is measured only to tell a mount point; everything else, links included, is
        // measured as itself.
        const bool may_be_mount_point =
            is_dir && skip_mount_points &&
            (!mount_point_names || mount_point_names->may_be_mount_point(raw_name));
        if (may_be_mount_point && !self && !look_up_self()) return self_failed;
        if (!is_dir || may_be_mount_point) {
            EntryStat st;  // filled by the call; zeroing it first costs more than a name copy
            if (calls.stat_entry(dir_fd, d->d_name, &st) == 0) {
                searched = true;
                is_dir = S_ISDIR(st.mode);
                if (is_dir) {
                    // A folder the listing typed otherwise has not had its device compared yet.
                    if (skip_mount_points && !self && !look_up_self()) return self_failed;
                    other_mount = skip_mount_points && (st.device != self->device || st.mount_root);
                } else {
                    size = on_disk_bytes(st.blocks);
                    modified = st.modified;
                }
            } else {
                const int err = errno;
                if (err == ENOENT) continue;  // removed since the listing named it: it holds nothing now
                // Not following the entry, the call searches only the folder: a denial is the folder's.
                if (err == EACCES) return failed(err);
                // Anything else (an I/O error, a dead network mount) keeps only this entry from being
                // measured. It is still there, so it is kept as the listing typed it: a file of unknown
                // size counts as one file of 0 bytes, and a folder is entered, where its own listing
                // shows what is wrong with it as one unreadable folder rather than hiding it.
            }
        }
        if (is_dir)
            sink.folder(raw_name, !other_mount && !is_skipped_folder_name(raw_name));
        else
            sink.file(raw_name, size, modified);
    }
    if (holds_any && !searched && !self && !look_up_self()) return self_failed;
    return {};
}

// Keeps every entry, as read_dir returns them.
struct EntrySink {
    ListingCollector entries;

    void file(std::string_view raw, std::uint64_t size, std::int64_t modified) {
        DirEntry e{{}, {}, size, false, false, modified};
        set_name(e, raw);
        entries.push(std::move(e));
    }
    void folder(std::string_view raw, bool descend) {
        DirEntry e{{}, {}, 0, true, descend, 0};
        set_name(e, raw);
        entries.push(std::move(e));
    }
};

// Keeps what a scan needs: the files' totals and the names of the folders to enter.
struct StagingSink {
    StagedListing staged;
    FileCollector& files;

    void file(std::string_view raw, std::uint64_t size, std::int64_t modified) {
        staged.own_size = sat_add(staged.own_size, size);
        staged.files = sat_add(staged.files, 1);
        if (is_well_formed_utf8(raw))
            files.add(raw, {}, size, modified);
        else
            files.add(sanitize_utf8(raw), PlatformPathView(raw), size, modified);
    }
    void folder(std::string_view raw, bool descend) {
        if (!descend) return;
        if (is_well_formed_utf8(raw))
            staged.names.emplace_back(raw);
        else
            staged.names.emplace_back(sanitize_utf8(raw), PlatformPathView(raw));
    }
};

}  // namespace

PosixFileSystem::PosixFileSystem(const PosixCalls& calls, MountPoints mount_points)
    : calls_(calls), mount_points_(mount_points) {
    if (mount_points_ == MountPoints::Skipped)
        if (const std::optional<std::string> table = calls_.read_mount_table())
            mount_point_names_ = mount_point_names(*table);
}

ReadDirResult PosixFileSystem::read_dir(const PlatformPath& folder, const std::atomic<bool>& cancel) const {
    EntrySink sink;
    ListingEnd end = list_folder(calls_, deep_, mount_point_names_, mount_points_, folder, cancel, sink);
    if (end.error) return std::move(*end.error);
    if (end.gone) return std::vector<DirEntry>{};
    return sink.entries.take();
}

StagedListingResult PosixFileSystem::stage_dir(const PlatformPath& folder, const std::atomic<bool>& cancel,
                                               FileCollector& files) const {
    StagingSink sink{{}, files};
    ListingEnd end = list_folder(calls_, deep_, mount_point_names_, mount_points_, folder, cancel, sink);
    if (end.error) return std::move(*end.error);
    if (end.gone) return StagedListing{};
    return std::move(sink.staged);
}

std::string PosixFileSystem::display_name(const PlatformPath& path) const {
    std::size_t end = path.size();
    while (end > 0 && path[end - 1] == '/') --end;
    if (end == 0) return path_to_text(path);  // "/" or empty: shown as given
    const std::size_t slash = path.rfind('/', end - 1);
    const std::size_t begin = slash == PlatformPath::npos ? 0 : slash + 1;
    return path_to_text(PlatformPathView(path).substr(begin, end - begin));
}

bool PosixFileSystem::is_protected_location(const PlatformPath& path) const {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;
    const PlatformPathView trimmed = PlatformPathView(path).substr(0, end);
    if (trimmed.empty() || trimmed == "/") return true;
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' && trimmed == PlatformPathView(home);
}

}  // namespace vesk::posix
