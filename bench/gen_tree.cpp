// Writes one of the benchmark trees, the same bytes for the same shape and seed on every machine
// (the generator below is a fixed xorshift, not a library distribution whose output may change).
//
//   vesk-bench-gen SHAPE FOLDER [SEED]
//   shapes: mixed300k  300,000 files in 20,000 folders, depth 1 to 12, many non-ASCII names
//           large1m    1,000,000 files in 60,000 folders
//           flat300k   one folder holding 300,000 files
//           empty200k  200,000 empty folders
//           tree1m     1,000,000 empty folders, depth 1 to 12
//           chain200   a chain of 200 nested folders, one file in each
//           wide1m     1,000,000 empty folders side by side in the root
//           wide20k    20,000 empty folders side by side in the root
//           chain20k   a chain of 20,000 nested empty folders, each named "d"
//
// File contents cost disk and time, not scan work, so most files are small or empty; a few larger
// ones are sparse with some blocks written, to give st_blocks a spread.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Rng {
    std::uint64_t s;
    std::uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    std::uint64_t below(std::uint64_t n) { return next() % n; }
};

constexpr const char* WORDS[] = {
    "docs",
    "src",
    "Photos",
    "build",
    "caf\xc3\xa9",
    "\xc3\x9c"
    "bersicht",
    "na\xc3\xafve",
    "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
    "\xd0\xbf\xd1\x80\xd0\xbe\xd0\xb5\xd0\xba\xd1\x82",
    "\xce\xa3\xce\xa5\xce\xa3\xce\xa4\xce\x97\xce\x9c\xce\x91",
    "r\xc3\xa9sum\xc3\xa9",
    "data",
    "cache",
    "\xf0\x9f\x93\x81"
    "files",
    "\xc3\x85ngstr\xc3\xb6m",
    "notes",
    "\xed\x95\x9c\xea\xb8\x80",
    "tmp",
};
constexpr std::size_t WORD_COUNT = sizeof WORDS / sizeof WORDS[0];
constexpr const char* EXTENSIONS[] = {".txt", ".jpg", ".o", ".json", ".bin", ""};

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "vesk-bench-gen: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

void make_dir(const std::string& p) {
    if (::mkdir(p.c_str(), 0755) != 0 && errno != EEXIST) die("mkdir " + p);
}

std::string name_for(Rng& rng, std::uint64_t i, bool file) {
    std::string n = WORDS[rng.below(WORD_COUNT)];
    n += '-';
    n += std::to_string(i);
    if (file) n += EXTENSIONS[rng.below(sizeof EXTENSIONS / sizeof EXTENSIONS[0])];
    return n;
}

// `data_share` of 1000 files get contents; the rest are empty.
void write_file(const std::string& p, Rng& rng, unsigned data_share) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) die("create " + p);
    static const std::string block(4096, 'v');
    const std::uint64_t roll = rng.below(1000);
    if (roll < data_share) {
        const std::uint64_t kind = rng.below(100);
        if (kind < 85) {
            const std::size_t n = 1 + static_cast<std::size_t>(rng.below(kind < 60 ? 2000 : 12000));
            for (std::size_t left = n; left > 0;) {
                const std::size_t k = left < block.size() ? left : block.size();
                if (::write(fd, block.data(), k) != static_cast<ssize_t>(k)) die("write " + p);
                left -= k;
            }
        } else {
            // Sparse: up to 64 MB logical, a few blocks on disk.
            const auto logical = static_cast<off_t>(65536 + rng.below(64u << 20));
            if (::ftruncate(fd, logical) != 0) die("truncate " + p);
            for (std::uint64_t b = 0, n = 1 + rng.below(4); b < n; ++b) {
                const auto at =
                    static_cast<off_t>(rng.below(static_cast<std::uint64_t>(logical) / 4096)) * 4096;
                if (::pwrite(fd, block.data(), block.size(), at) != static_cast<ssize_t>(block.size()))
                    die("write " + p);
            }
        }
    }
    ::close(fd);
}

// A random tree of `folders` folders below `root` (depth 1 to max_depth), then `files` files spread
// over the root and all folders.
void random_tree(const std::string& root, Rng& rng, std::uint64_t folders, std::uint64_t files,
                 unsigned max_depth, unsigned data_share) {
    std::vector<std::string> paths{root};
    std::vector<unsigned> depth{0};
    paths.reserve(folders + 1);
    for (std::uint64_t i = 0; i < folders; ++i) {
        std::size_t parent;
        do parent = static_cast<std::size_t>(rng.below(paths.size()));
        while (depth[parent] >= max_depth);
        paths.push_back(paths[parent] + "/" + name_for(rng, i, false));
        depth.push_back(depth[parent] + 1);
        make_dir(paths.back());
    }
    for (std::uint64_t i = 0; i < files; ++i) {
        const std::string& dir = paths[static_cast<std::size_t>(rng.below(paths.size()))];
        write_file(dir + "/" + name_for(rng, i, true), rng, data_share);
    }
}

// A chain of `depth` nested folders named `name`. Each is made relative to the one above it, as its
// whole path soon passes PATH_MAX.
void chain_of(const std::string& root, int depth, const char* name) {
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) die("open " + root);
    for (int i = 0; i < depth; ++i) {
        if (::mkdirat(fd, name, 0755) != 0 && errno != EEXIST) die("mkdir in chain");
        const int next = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (next < 0) die("open in chain");
        ::close(fd);
        fd = next;
    }
    ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: vesk-bench-gen "
            "mixed300k|large1m|flat300k|empty200k|tree1m|chain200|wide1m|wide20k|chain20k FOLDER [SEED]\n");
        return 2;
    }
    const std::string_view shape = argv[1];
    const std::string root = argv[2];
    Rng rng{argc > 3 ? std::strtoull(argv[3], nullptr, 10) | 1 : 0x5eed'f01d'e4c0'ffeeULL};
    make_dir(root);
    if (shape == "mixed300k") {
        random_tree(root, rng, 20'000, 300'000, 12, 700);
    } else if (shape == "large1m") {
        random_tree(root, rng, 60'000, 1'000'000, 12, 250);
    } else if (shape == "flat300k") {
        for (std::uint64_t i = 0; i < 300'000; ++i) write_file(root + "/" + name_for(rng, i, true), rng, 100);
    } else if (shape == "empty200k") {
        random_tree(root, rng, 200'000, 0, 12, 0);
    } else if (shape == "tree1m") {
        random_tree(root, rng, 1'000'000, 0, 12, 0);
    } else if (shape == "chain200") {
        std::string p = root;
        for (int i = 0; i < 200; ++i) {
            p += "/" + name_for(rng, static_cast<std::uint64_t>(i), false);
            make_dir(p);
            write_file(p + "/f", rng, 1000);
        }
    } else if (shape == "wide1m" || shape == "wide20k") {
        const std::uint64_t n = shape == "wide1m" ? 1'000'000 : 20'000;
        for (std::uint64_t i = 0; i < n; ++i) make_dir(root + "/" + name_for(rng, i, false));
    } else if (shape == "chain20k") {
        chain_of(root, 20'000, "d");
    } else {
        std::fprintf(stderr, "vesk-bench-gen: unknown shape %s\n", argv[1]);
        return 2;
    }
    return 0;
}
