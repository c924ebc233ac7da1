#include "platform_posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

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
#if defined(__linux__)
// getdents64 fills the buffer with records laid out as struct dirent is with 64-bit offsets.
static_assert(sizeof(long) == 8 && offsetof(struct dirent, d_name) == offsetof(struct dirent64, d_name) &&
              offsetof(struct dirent, d_type) == offsetof(struct dirent64, d_type) &&
              offsetof(struct dirent, d_reclen) == offsetof(struct dirent64, d_reclen));

struct DirStream {
    int fd = -1;
    std::unique_ptr<unsigned char[]> buffer;
    std::size_t at = 0, end = 0;  // the records not yet read
};

namespace {
constexpr std::size_t ENTRY_BUFFER_BYTES = 32 * 1024;
// The buffer of the last stream this thread closed, for its next one: a thread lists one folder at
// a time.
thread_local std::unique_ptr<unsigned char[]> spare_entry_buffer;
}  // namespace

DirStream* PosixCalls::open_dir_stream(int fd) const {
    try {
        auto dir = std::make_unique<DirStream>();
        dir->buffer = spare_entry_buffer ? std::move(spare_entry_buffer)
                                         : std::make_unique<unsigned char[]>(ENTRY_BUFFER_BYTES);
        dir->fd = fd;
        return dir.release();
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;  // as fdopendir says it
        return nullptr;
    }
}
const struct dirent* PosixCalls::read_dir_entry(DirStream* dir) const {
    if (dir->at == dir->end) {
        const ssize_t n = ::getdents64(dir->fd, dir->buffer.get(), ENTRY_BUFFER_BYTES);
        if (n <= 0) return nullptr;  // the end, or a failure with errno set
        dir->at = 0;
        dir->end = static_cast<std::size_t>(n);
    }
    const auto* d = reinterpret_cast<const struct dirent*>(dir->buffer.get() + dir->at);
    dir->at += d->d_reclen;
    return d;
}
void PosixCalls::close_dir_stream(DirStream* dir) const {
    (void)::close(dir->fd);  // read-only: nothing to lose
    if (!spare_entry_buffer) spare_entry_buffer = std::move(dir->buffer);
    delete dir;
}
int PosixCalls::stream_fd(const DirStream* dir) noexcept {
    return dir->fd;
}
#else
struct DirStream {
    DIR* dir = nullptr;
};

DirStream* PosixCalls::open_dir_stream(int fd) const {
    auto dir = std::make_unique<DirStream>();
    dir->dir = ::fdopendir(fd);
    return dir->dir != nullptr ? dir.release() : nullptr;
}
const struct dirent* PosixCalls::read_dir_entry(DirStream* dir) const {
    return ::readdir(dir->dir);
}
void PosixCalls::close_dir_stream(DirStream* dir) const {
    (void)::closedir(dir->dir);  // read-only: nothing to lose
    delete dir;
}
int PosixCalls::stream_fd(const DirStream* dir) noexcept {
    return ::dirfd(dir->dir);
}
#endif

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
        DirStream* dir = nullptr;
        // Whether a stream is owned depends on the stream alone.
        friend bool operator==(const pointer& a, const pointer& b) noexcept { return a.dir == b.dir; }
    };
    static constexpr pointer invalid() noexcept { return {}; }
    static void close(pointer p) noexcept { p.calls->close_dir_stream(p.dir); }
};
using OpenDirStream = unique_resource<dir_stream_traits>;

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
    DirStream* raw = calls.open_dir_stream(fd.get());
    if (raw == nullptr) return failed(errno);  // a stream that fails leaves the descriptor to its owner
    (void)fd.release();                        // the stream's now
    const OpenDirStream dir(dir_stream_traits::pointer{&calls, raw});
    const int dir_fd = PosixCalls::stream_fd(raw);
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
        files.add_bytes(raw, size, modified);  // the name is checked only if a list keeps it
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
