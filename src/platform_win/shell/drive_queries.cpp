/*
 * Answers questions about drives and folders with Win32 calls, behind ui::DriveQueries. The roots
 * from drive_roots are in the form query_drive takes, and query_drive gets its byte counts from
 * volume_space before it adds the kind and label. The class has no fields, so nothing is cached
 * between calls, and a failure shows as an empty list, nullopt or false rather than an error code.
 */
#include "platform_win/shell/drive_queries.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform_win/fs_rules/path_forms.h"

namespace vesk::shell {
namespace {

using ui::DriveInfo;
using ui::DriveKind;

DriveKind kind_of(UINT type) {
    switch (type) {
        case DRIVE_FIXED:
            return DriveKind::Fixed;
        case DRIVE_REMOVABLE:
            return DriveKind::Removable;
        case DRIVE_REMOTE:
            return DriveKind::Network;
        case DRIVE_CDROM:
            return DriveKind::Optical;
        case DRIVE_RAMDISK:
            return DriveKind::RamDisk;
        default:
            return DriveKind::Other;
    }
}

class WinDriveQueries : public ui::DriveQueries {
public:
    std::vector<PlatformPath> drive_roots() const override {
        std::vector<PlatformPath> roots;
        std::wstring buffer(128, L'\0');
        for (int attempt = 0; attempt < 3; ++attempt) {
            // On success n leaves out the final NUL, and when the buffer is too small it is the
            // size needed, so only n below the size means the list is complete.
            const DWORD n = GetLogicalDriveStringsW(static_cast<DWORD>(buffer.size()), buffer.data());
            if (n == 0) return roots;
            if (n < buffer.size()) {
                buffer.resize(n);
                break;
            }
            buffer.assign(n + 1, L'\0');  // drives were added meanwhile: ask again with room for them
        }
        // Each root ends in its own NUL. `C:\` and `D:\` give 8 units: the first pass takes 0 to 3
        // and goes on at 4, the second takes 4 to 7. Empty runs are skipped, so the zeroed buffer
        // left after three short tries yields no roots.
        for (std::size_t start = 0; start < buffer.size();) {
            const std::size_t end = buffer.find(L'\0', start);
            const std::size_t stop = end == std::wstring::npos ? buffer.size() : end;
            if (stop > start) roots.emplace_back(buffer.substr(start, stop - start));
            start = stop + 1;
        }
        return roots;
    }

    std::optional<DriveInfo> query_drive(const PlatformPath& root) const override {
        const UINT type = GetDriveTypeW(root.c_str());
        if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR) return std::nullopt;
        // An empty card reader or disc drive fails here at once instead of asking for a disc. The mode is
        // this thread's own: the process-wide one would race with the window's and the scan's threads.
        DWORD old_mode = 0;
        const bool mode_set = SetThreadErrorMode(SEM_FAILCRITICALERRORS, &old_mode) != FALSE;
        wchar_t label[MAX_PATH + 1] = {};
        const BOOL has_volume =
            GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
        // Both volume calls run under the changed error mode, and the mode is put back before the
        // result is looked at, so no return path leaves the thread with it. A drive without a
        // readable volume gives nothing, even when its type is known.
        std::optional<DriveInfo> space = has_volume ? volume_space(root) : std::nullopt;
        if (mode_set) SetThreadErrorMode(old_mode, nullptr);
        if (!space) return std::nullopt;
        space->root = root;
        space->kind = kind_of(type);
        space->label = utf16_to_utf8(std::wstring_view(label));
        return space;
    }

    std::optional<DriveInfo> volume_space(const PlatformPath& folder) const override {
        ULARGE_INTEGER available{}, total{}, total_free{};
        PlatformPath extended = fs::to_extended_path(folder);
        // The system call wants a trailing backslash on a share's name, and accepts one on other
        // folders.
        if (!extended.empty() && extended.back() != L'\\') extended.push_back(L'\\');
        if (!GetDiskFreeSpaceExW(extended.c_str(), &available, &total, &total_free)) return std::nullopt;
        DriveInfo info;
        info.root = folder;
        info.total = total.QuadPart;
        // This is what the calling user may still use, which a disk quota can make smaller than
        // total_free.
        info.free = available.QuadPart;
        return info;
    }

    bool folder_exists(const PlatformPath& folder) const override {
        const DWORD attributes = GetFileAttributesW(fs::to_extended_path(folder).c_str());
        // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
        // pass as a folder.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
};

}  // namespace

std::shared_ptr<const ui::DriveQueries> make_drive_queries() {
    return std::make_shared<const WinDriveQueries>();
}

}  // namespace vesk::shell
