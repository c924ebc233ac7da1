// The limit probe: the floor that any scanner built on per-folder listing can reach here. N threads
// share one queue of folders; each lists a folder with openat + readdir, measures every entry that is
// not a directory with fstatat (d_type spares it for directories, as the real scan does), queues the
// sub-folders and keeps nothing but three sums. No tree, no names kept, no per-entry allocation.
//
//   vesk-bench-probe THREADS FOLDER      prints "files bytes folders"
//   vesk-bench-probe --mount-checks THREADS FOLDER
//       also measures each folder itself and every sub-folder, the two calls per folder that the POSIX
//       listing makes to tell mount points (and an unsearchable folder): the floor for a scanner that
//       does not cross mounts.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> queue;
    std::uint64_t active = 0;
    std::atomic<std::uint64_t> files{0}, bytes{0}, folders{0};
};

bool mount_checks = false;

void list_one(const std::string& path, std::vector<std::string>& found, std::uint64_t& files,
              std::uint64_t& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    struct stat self;
    if (mount_checks && ::fstatat(fd, ".", &self, AT_SYMLINK_NOFOLLOW) != 0) {
        ::closedir(dir);
        return;
    }
    while (const struct dirent* d = ::readdir(dir)) {
        const char* n = d->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        bool is_dir = d->d_type == DT_DIR;
        if (!is_dir || mount_checks) {
            struct stat st;
            if (::fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            is_dir = S_ISDIR(st.st_mode);
            if (is_dir && mount_checks && st.st_dev != self.st_dev) continue;
            if (!is_dir) {
                ++files;
                bytes += static_cast<std::uint64_t>(st.st_blocks) * 512;
            }
        }
        if (is_dir) found.push_back(path + "/" + n);
    }
    ::closedir(dir);
}

void worker(Shared& s) {
    std::vector<std::string> found;
    std::uint64_t files = 0, bytes = 0, folders = 0;
    std::unique_lock lock(s.mutex);
    for (;;) {
        while (s.queue.empty() && s.active > 0) s.changed.wait(lock);
        if (s.queue.empty()) break;
        std::string path = std::move(s.queue.front());
        s.queue.pop_front();
        ++s.active;
        lock.unlock();
        found.clear();
        list_one(path, found, files, bytes);
        folders += found.size();
        lock.lock();
        for (std::string& f : found) s.queue.push_back(std::move(f));
        --s.active;
        s.changed.notify_all();
    }
    lock.unlock();
    s.files += files;
    s.bytes += bytes;
    s.folders += folders;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--mount-checks") == 0) {
        mount_checks = true;
        ++argv;
        --argc;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: vesk-bench-probe [--mount-checks] THREADS FOLDER\n");
        return 2;
    }
    const long threads = std::strtol(argv[1], nullptr, 10);
    Shared s;
    s.queue.emplace_back(argv[2]);
    std::vector<std::thread> pool;
    for (long i = 0; i < (threads < 1 ? 1 : threads); ++i) pool.emplace_back(worker, std::ref(s));
    for (std::thread& t : pool) t.join();
    std::printf("%llu %llu %llu\n", static_cast<unsigned long long>(s.files.load()),
                static_cast<unsigned long long>(s.bytes.load()),
                static_cast<unsigned long long>(s.folders.load()));
    return 0;
}
