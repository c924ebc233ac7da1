#include "temp_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace vesk::testing {

namespace {

constexpr int DIR_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Removes every entry of the open folder that is not a non-empty folder; returns the name of one
// such folder, or nothing once the folder is empty.
std::string empty_out(int fd) {
    const int listing = ::dup(fd);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (dir == nullptr) {
        if (listing >= 0) ::close(listing);
        return {};
    }
    std::string below;
    while (const struct dirent* d = ::readdir(dir)) {
        const std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        if (::unlinkat(fd, name.c_str(), 0) == 0 || ::unlinkat(fd, name.c_str(), AT_REMOVEDIR) == 0) continue;
        below = name;
        break;
    }
    ::closedir(dir);
    return below;
}

// Removes the tree at `path` however deep it is: paths below PATH_MAX are never needed, and only
// one folder is open at a time, so neither the path limit nor the descriptor limit applies. Every
// folder is given back its permissions first (a test may have taken them). Best effort: a leftover
// only costs temporary space.
void remove_tree(const std::string& path) {
    (void)::chmod(path.c_str(), 0700);
    int fd = ::open(path.c_str(), DIR_FLAGS);
    if (fd < 0) return;
    std::vector<std::string> names;  // the folders entered below `path`
    for (;;) {
        (void)::fchmod(fd, 0700);
        const std::string below = empty_out(fd);
        if (!below.empty()) {
            (void)::fchmodat(fd, below.c_str(), 0700, 0);
            const int next = ::openat(fd, below.c_str(), DIR_FLAGS);
            if (next < 0) break;  // cannot be entered: left behind
            ::close(fd);
            fd = next;
            names.push_back(below);
            continue;
        }
        if (names.empty()) break;
        const int up = ::openat(fd, "..", DIR_FLAGS);
        ::close(fd);
        if (up < 0) return;
        fd = up;
        if (::unlinkat(fd, names.back().c_str(), AT_REMOVEDIR) != 0) break;  // would be found again forever
        names.pop_back();
    }
    ::close(fd);
    (void)::rmdir(path.c_str());
}

}  // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vesk-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    remove_tree(path_);
}

void TempDir::mkdir(std::string_view rel) const {
    std::string p = path_;
    std::size_t pos = 0;
    while (pos <= rel.size()) {
        const std::size_t slash = std::min(rel.find('/', pos), rel.size());
        p = path_ + "/" + std::string(rel.substr(0, slash));
        if (::mkdir(p.c_str(), 0755) != 0 && errno != EEXIST) throw std::runtime_error("mkdir " + p);
        pos = slash + 1;
    }
}

void TempDir::write(std::string_view rel, std::uint64_t bytes) const {
    if (const std::size_t slash = rel.rfind('/'); slash != std::string_view::npos)
        mkdir(rel.substr(0, slash));
    const std::string p = *this / rel;
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("create " + p);
    try {
        write_data(fd, bytes, p);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

void TempDir::symlink(std::string_view target, std::string_view rel) const {
    const std::string p = *this / rel;
    if (::symlink(std::string(target).c_str(), p.c_str()) != 0) throw std::runtime_error("symlink " + p);
}

void write_data(int fd, std::uint64_t bytes, const std::string& what) {
    const std::string chunk(4096, 'v');
    for (std::uint64_t left = bytes; left > 0;) {
        const std::size_t n = left < chunk.size() ? static_cast<std::size_t>(left) : chunk.size();
        if (::write(fd, chunk.data(), n) != static_cast<ssize_t>(n))
            throw std::runtime_error("write " + what);
        left -= n;
    }
    ::fsync(fd);  // so that st_blocks reflects the data on file systems that allocate late
}

std::uint64_t disk_bytes(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) throw std::runtime_error("lstat " + path);
    return static_cast<std::uint64_t>(st.st_blocks) * 512;
}

}  // namespace vesk::testing
