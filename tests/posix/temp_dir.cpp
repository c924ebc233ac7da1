/*
 * Gives a test a scratch directory that lasts as long as the object, and fills it with folders,
 * files of a chosen length and symbolic links. The destructor removes the tree in two walks, the
 * first unlocking folders and the second deleting from the bottom up. Errors while building throw
 * std::runtime_error; errors while removing are ignored.
 */
#include "temp_dir.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace vesk::testing {

namespace {

int restore_permissions(const char* path, const struct stat*, int type, struct FTW*) {
    // Deleting an entry needs write and search permission on the folder holding it, so only
    // folders are changed.
    if (type == FTW_D || type == FTW_DNR) (void)::chmod(path, 0700);  // best effort, before removal
    return 0;
}

int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
    (void)::remove(path);  // best effort: a leftover only costs temp space
    // A nonzero return would end the walk and leave the rest of the tree behind.
    return 0;
}

}  // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the X's in place, so path_ is set only
    // after it succeeds.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vesk-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    (void)::nftw(path_.c_str(), restore_permissions, 16, FTW_PHYS);
    (void)::nftw(path_.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

void TempDir::mkdir(std::string_view rel) const {
    std::string p = path_;
    std::size_t pos = 0;
    while (pos <= rel.size()) {
        const std::size_t slash = std::min(rel.find('/', pos), rel.size());
        // Each pass makes a longer prefix: "a/b" creates "a", then "a/b". Existing folders are
        // accepted, so calls may share parents.
        p = path_ + "/" + std::string(rel.substr(0, slash));
        if (::mkdir(p.c_str(), 0755) != 0 && errno != EEXIST) throw std::runtime_error("mkdir " + p);
        pos = slash + 1;
    }
}

void TempDir::write(std::string_view rel, std::uint64_t bytes) const {
    if (const std::size_t slash = rel.rfind('/'); slash != std::string_view::npos) mkdir(rel.substr(0, slash));
    const std::string p = *this / rel;
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("create " + p);
    const std::string chunk(4096, 'v');
    for (std::uint64_t left = bytes; left > 0;) {
        // 5000 bytes go out as 4096 and then 904; a short write counts as a failure.
        const std::size_t n = left < chunk.size() ? static_cast<std::size_t>(left) : chunk.size();
        if (::write(fd, chunk.data(), n) != static_cast<ssize_t>(n)) {
            ::close(fd);
            throw std::runtime_error("write " + p);
        }
        left -= n;
    }
    ::fsync(fd);  // so that st_blocks reflects the data on file systems that allocate late
    ::close(fd);
}

void TempDir::symlink(std::string_view target, std::string_view rel) const {
    const std::string p = *this / rel;
    if (::symlink(std::string(target).c_str(), p.c_str()) != 0) throw std::runtime_error("symlink " + p);
}

std::uint64_t disk_bytes(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) throw std::runtime_error("lstat " + path);
    // st_blocks counts 512-byte units, whatever the file system's block size.
    return static_cast<std::uint64_t>(st.st_blocks) * 512;
}

}  // namespace vesk::testing
