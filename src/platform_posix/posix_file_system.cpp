#include "platform_posix/posix_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/saturating.h"
#include "platform_posix/posix_error_text.h"

namespace vesk {

bool is_skipped_folder_name(std::string_view name) {
    for (std::string_view skipped : SKIPPED_FOLDER_NAMES)
        if (equals_ascii_ci(name, skipped)) return true;
    return false;
}

int PosixCalls::open_directory(const char* path) const {
    return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
}
DIR* PosixCalls::open_dir_stream(int fd) const { return ::fdopendir(fd); }
struct dirent* PosixCalls::read_dir_entry(DIR* dir) const { return ::readdir(dir); }
int PosixCalls::stat_entry(int dir_fd, const char* name, struct stat* st) const {
    return ::fstatat(dir_fd, name, st, AT_SYMLINK_NOFOLLOW);
}
void PosixCalls::close_dir_stream(DIR* dir) const { (void)::closedir(dir); }  // read-only: nothing to lose

const PosixCalls& system_posix_calls() {
    static const PosixCalls calls;
    return calls;
}

PlatformPath join_path(const PlatformPath& folder, std::string_view name) {
    PlatformPath out;
    out.reserve(folder.size() + 1 + name.size());
    out = folder;
    if (out.empty() || out.back() != '/') out.push_back('/');
    out.append(name);
    return out;
}

namespace {

class DirStream {
public:
    DirStream(const PosixCalls& calls, DIR* dir) : calls_(calls), dir_(dir) {}
    DirStream(const DirStream&) = delete;
    DirStream& operator=(const DirStream&) = delete;
    ~DirStream() { calls_.close_dir_stream(dir_); }
    DIR* get() const { return dir_; }

private:
    const PosixCalls& calls_;
    DIR* dir_;
};

// Names are nearly always well-formed UTF-8: they are checked and copied once, and only an
// ill-formed one is rebuilt with U+FFFD in place of its bad bytes.
bool is_well_formed_utf8(std::string_view raw) {
    for (std::size_t pos = 0; pos < raw.size();) {
        if (static_cast<unsigned char>(raw[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        if (decode_utf8(raw, pos) == REPLACEMENT_CHARACTER && raw.substr(start, pos - start) != "\xEF\xBF\xBD")
            return false;
    }
    return true;
}

std::string name_text(std::string_view raw) {
    return is_well_formed_utf8(raw) ? std::string(raw) : sanitize_utf8(raw);
}

std::uint64_t on_disk_bytes(const struct stat& st) {
    const auto blocks = static_cast<std::uint64_t>(st.st_blocks < 0 ? 0 : st.st_blocks);
    return blocks > U64_MAX / 512 ? U64_MAX : blocks * 512;
}

}  // namespace

ReadDirResult PosixFileSystem::read_dir(const PlatformPath& folder, const std::atomic<bool>& cancel) const {
    if (cancel.load()) return ReadDirError::cancelled();

    const int fd = calls_.open_directory(folder.c_str());
    if (fd < 0) {
        const int err = errno;
        // Gone, or replaced by a file, between being queued and being listed.
        if (err == ENOENT || err == ENOTDIR) return std::vector<DirEntry>{};
        return ReadDirError::failed(posix_error_text(folder, err));
    }
    DIR* raw = calls_.open_dir_stream(fd);
    if (raw == nullptr) {
        const int err = errno;
        (void)::close(fd);  // fdopendir leaves the descriptor to us when it fails
        return ReadDirError::failed(posix_error_text(folder, err));
    }
    const DirStream dir(calls_, raw);
    const int dir_fd = ::dirfd(raw);

    std::vector<DirEntry> entries;
    std::uint64_t seen = 0;
    for (;;) {
        errno = 0;
        const struct dirent* d = calls_.read_dir_entry(dir.get());
        if (d == nullptr) {
            if (errno != 0) return ReadDirError::failed(posix_error_text(folder, errno));
            break;
        }
        if (++seen % CANCEL_CHECK_INTERVAL == 0 && cancel.load()) return ReadDirError::cancelled();

        const std::string_view raw_name(d->d_name);
        if (raw_name == "." || raw_name == "..") continue;

        DirEntry e{name_text(raw_name), join_path(folder, raw_name), 0, false, false};
        bool is_dir = d->d_type == DT_DIR;
        if (!is_dir) {
            // Directories need no size; everything else, links included, is measured as itself.
            struct stat st;  // filled by the call; zeroing it first costs more than a name copy
            if (calls_.stat_entry(dir_fd, d->d_name, &st) != 0) {
                const int err = errno;
                if (err == ENOENT) continue;  // removed since the listing named it
                return ReadDirError::failed(posix_error_text(e.path, err));
            }
            is_dir = S_ISDIR(st.st_mode);
            if (!is_dir) e.size = on_disk_bytes(st);
        }
        if (is_dir) {
            e.is_dir = true;
            e.descend = !is_skipped_folder_name(e.name);
        }
        entries.push_back(std::move(e));
    }
    return entries;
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

}  // namespace vesk
