#include "cli/ntfs_image.h"

#include <atomic>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "core/ntfs/ntfs_scan.h"
#include "core/ntfs/ntfs_volume.h"
#include "core/unicode.h"

namespace vesk::cli {

namespace {

#ifndef _WIN32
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
            const ssize_t n =
                pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                return Error{"The volume could not be read at offset " + std::to_string(offset) + "."};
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
    return std::unique_ptr<ntfs::ByteSource>(std::make_unique<PositionedFile>(fd));
#else
    const std::u8string utf8(image.begin(), image.end());
    auto stream = std::make_unique<ntfs::ImageFileSource>(std::filesystem::path(utf8));
    if (!stream->is_open()) return Error{"the file could not be opened"};
    return std::unique_ptr<ntfs::ByteSource>(std::move(stream));
#endif
}

Result<NtfsImageScan> scan_ntfs_image(const std::string& image, const std::string& inside,
                                      std::uint32_t threads) {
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
