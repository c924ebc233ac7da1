#include "platform_win/mft/volume_source.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform_win/system/system_error_text.h"

namespace vesk::mft {
namespace {

// One ReadFile asks for at most this much; large reads of the table come in several.
constexpr std::uint64_t MAX_CHUNK = 16u << 20;
// An unaligned read goes through a buffer of its own, at most this large.
constexpr std::uint64_t MAX_BOUNCE = 256u << 20;

}  // namespace

VolumeSource::VolumeSource(fs::unique_file volume, std::uint32_t alignment)
    : volume_(std::move(volume)), alignment_(alignment) {}

Result<void> VolumeSource::read_span(std::uint64_t offset, std::span<std::uint8_t> out,
                                     std::size_t needed) const {
    std::size_t done = 0;
    while (done < out.size()) {
        const std::uint64_t at = offset + done;
        const DWORD ask = static_cast<DWORD>(std::min<std::uint64_t>(out.size() - done, MAX_CHUNK));
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        if (!ReadFile(volume_.get(), out.data() + done, ask, &got, &where)) {
            const DWORD code = GetLastError();
            if (done >= needed) return {};
            return Error{"the volume can't be read at byte " + std::to_string(at) + ": " +
                         sys::windows_error_text(code)};
        }
        if (got == 0) {
            if (done >= needed) return {};
            return Error{"the volume ends before byte " + std::to_string(offset + needed)};
        }
        done += got;
    }
    return {};
}

Result<void> VolumeSource::read_at(std::uint64_t offset, std::span<std::uint8_t> out) {
    const std::optional<AlignedRead> whole = aligned_read(offset, out.size(), alignment_);
    if (!whole) return Error{"a read past the end of any volume"};
    if (whole->skip == 0 && whole->length == out.size()) return read_span(offset, out, out.size());
    if (whole->length > MAX_BOUNCE) return Error{"an unaligned read too large for one request"};
    // The sectors around the range. The last of them may lie past the end of a volume whose size is
    // not a whole number of alignment units: a read that ends there early still holds the range.
    std::vector<std::uint8_t> sectors(static_cast<std::size_t>(whole->length));
    const std::size_t needed = static_cast<std::size_t>(whole->skip) + out.size();
    if (Result<void> read = read_span(whole->offset, sectors, needed); !read) return read;
    std::memcpy(out.data(), sectors.data() + whole->skip, out.size());
    return {};
}

Result<std::unique_ptr<ntfs::ByteSource>, VolumeOpenError> open_volume_source(const fs::WidePath& device,
                                                                              std::uint32_t alignment) {
    fs::unique_file volume(CreateFileW(device.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!volume) {
        const DWORD code = GetLastError();
        return VolumeOpenError{sys::windows_error_text(code), code == ERROR_ACCESS_DENIED};
    }
    return std::unique_ptr<ntfs::ByteSource>(std::make_unique<VolumeSource>(std::move(volume), alignment));
}

}  // namespace vesk::mft
