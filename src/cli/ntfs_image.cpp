#include "cli/ntfs_image.h"

#include <atomic>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include "core/ntfs/ntfs_scan.h"
#include "core/ntfs/ntfs_volume.h"
#include "core/unicode.h"

namespace vesk::cli {

namespace {

#ifndef _WIN32
// An image file mapped read-only: reads are copies out of the page cache, which threads may make at
// once. The pages a large read covered are unmapped again (they stay cached), so the mapping does
// not add the table's size to the process.
class MappedImage final : public ntfs::ByteSource {
public:
    MappedImage(void* base, std::size_t size) : base_(static_cast<std::uint8_t*>(base)), size_(size) {}
    ~MappedImage() override { munmap(base_, size_); }
    MappedImage(const MappedImage&) = delete;
    MappedImage& operator=(const MappedImage&) = delete;

    Result<void> read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (offset > size_ || out.size() > size_ - offset)
            return Error{"The volume could not be read at offset " + std::to_string(offset) + "."};
        std::memcpy(out.data(), base_ + offset, out.size());
        if (out.size() >= RELEASE_AT) {
            const std::uint64_t page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
            const std::uint64_t from = (offset + page - 1) / page * page, to = (offset + out.size()) / page * page;
            if (from < to) (void)madvise(base_ + from, to - from, MADV_DONTNEED);
        }
        return {};
    }
    bool concurrent_reads() const override { return true; }

private:
    static constexpr std::size_t RELEASE_AT = 64 * 1024;
    std::uint8_t* base_;
    std::size_t size_;
};

// An image or device file read with positioned reads, which threads may issue at once.
class PositionedFile final : public ntfs::ByteSource {
public:
    explicit PositionedFile(int fd) : fd_(fd) {}
    ~PositionedFile() override { close(fd_); }
    PositionedFile(const PositionedFile&) = delete;
    PositionedFile& operator=(const PositionedFile&) = delete;

    Result<void> read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return Error{"The volume could not be read at offset " + std::to_string(offset) + "."};
            done += static_cast<std::size_t>(n);
        }
        return {};
    }
    bool concurrent_reads() const override { return true; }

private:
    int fd_;
};
#endif

}  // namespace

Result<std::unique_ptr<ntfs::ByteSource>> open_ntfs_image(const std::string& image) {
#ifndef _WIN32
    const int fd = open(image.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Error{"the file could not be opened"};
    // A regular file is mapped; a device (or a file that cannot be mapped) is read.
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* base = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
        if (base != MAP_FAILED) {
            close(fd);
            return std::unique_ptr<ntfs::ByteSource>(std::make_unique<MappedImage>(base, static_cast<std::size_t>(st.st_size)));
        }
    }
    return std::unique_ptr<ntfs::ByteSource>(std::make_unique<PositionedFile>(fd));
#else
    const std::u8string utf8(image.begin(), image.end());
    auto stream = std::make_unique<ntfs::ImageFileSource>(std::filesystem::path(utf8));
    if (!stream->is_open()) return Error{"the file could not be opened"};
    return std::unique_ptr<ntfs::ByteSource>(std::move(stream));
#endif
}

Result<NtfsImageScan> scan_ntfs_image(const std::string& image, const std::string& inside, std::uint32_t threads) {
    auto source = open_ntfs_image(image);
    if (!source) return std::move(source).error();

    ntfs::NtfsScanRequest request;
    std::string shown = "/";
    std::string part;
    for (std::size_t i = 0; i <= inside.size(); ++i) {
        if (i < inside.size() && inside[i] != '/' && inside[i] != '\\') {
            part += inside[i];
            continue;
        }
        if (part.empty()) continue;
        request.folder.push_back(utf8_to_utf16(part));
        if (shown.size() > 1) shown += '/';
        shown += part;
        part.clear();
    }
    const std::string root_text = image + ":" + shown;
    request.root_path = path_from_text(root_text);
    request.root_name = request.folder.empty() ? root_text : utf16_to_utf8(request.folder.back());
    request.threads = threads;

    const std::atomic<bool> cancel{false};
    ScanProgress progress;
    Result<ScanTree> tree = ntfs::scan_ntfs(*source.value(), request, cancel, progress);
    if (!tree) return std::move(tree).error();
    return NtfsImageScan{std::move(tree).value(), root_text};
}

}  // namespace vesk::cli
