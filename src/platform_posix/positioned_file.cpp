/*
 * Wraps a descriptor, owned until the object is destroyed, as a byte source whose reads either
 * fill the whole span or fail.
 */
#include "platform_posix/positioned_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform_posix/unique_fd.h"

namespace vesk::posix {

namespace {

class PositionedFile final : public ntfs::ByteSource {
public:
    explicit PositionedFile(unique_fd fd) : fd_(std::move(fd)) {}

    Result<void> read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
        std::size_t done = 0;
        // pread may return fewer bytes than asked for, so the rest is requested from where the
        // last call stopped.
        while (done < out.size()) {
            const ssize_t n =
                pread(fd_.get(), out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            // Zero means the file ended before the span was full, which is an error too.
            if (n <= 0)
                return Error{"The volume could not be read at offset " + std::to_string(offset) + "."};
            done += static_cast<std::size_t>(n);
        }
        return {};
    }
    // Each pread carries its own offset and leaves the descriptor's position alone.
    bool concurrent_reads() const override { return true; }

private:
    unique_fd fd_;
};

}  // namespace

Result<std::unique_ptr<ntfs::ByteSource>> open_positioned_file(const std::string& path) {
    unique_fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return Error{"the file could not be opened"};
    return std::unique_ptr<ntfs::ByteSource>(std::make_unique<PositionedFile>(std::move(fd)));
}

}  // namespace vesk::posix
