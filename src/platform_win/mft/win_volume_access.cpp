/*
 * Answers the MFT scan's questions about a drive with Win32 calls and hands it the raw volume. The
 * scan asks for the drive's facts first, then checks folders for links, and opens the volume last.
 * No state is kept between calls.
 */
#include "platform_win/mft/win_volume_access.h"

#include <windows.h>

#include "platform_win/fs_rules/path_forms.h"
#include "platform_win/fs_win/fs_api.h"
#include "platform_win/mft/volume_source.h"
#include "platform_win/system/system_error_text.h"

namespace vesk::mft {
namespace {

// Optical drives, RAM disks and roots that Windows can't identify all end up as Other.
DriveKind drive_kind(UINT type) {
    switch (type) {
        case DRIVE_FIXED:
            return DriveKind::Fixed;
        case DRIVE_REMOVABLE:
            return DriveKind::Removable;
        case DRIVE_REMOTE:
            return DriveKind::Remote;
        default:
            return DriveKind::Other;
    }
}

}  // namespace

Result<VolumeFacts> WinVolumeAccess::volume_facts(const WidePath& root) const {
    VolumeFacts facts;
    // For a remote drive only the kind is filled in; the file system name and root index keep
    // their defaults.
    facts.kind = drive_kind(GetDriveTypeW(root.c_str()));
    // A network drive is refused by its kind alone, without waiting for the other machine.
    if (facts.kind == DriveKind::Remote) return facts;
    wchar_t name[MAX_PATH + 1] = {};
    if (!GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH + 1))
        return Error{sys::windows_error_text(GetLastError())};
    facts.file_system = name;
    const std::optional<fs::FileIdentity> identity = fs::system_fs_api().identity(fs::to_extended_path(root));
    if (!identity) return Error{"its root folder can't be opened"};
    facts.root_file_index = identity->file_index;
    return facts;
}

bool WinVolumeAccess::is_link_or_unknown(const WidePath& folder) const {
    // GetFileAttributesW describes a link itself, not its target, so the reparse bit shows. A
    // failed lookup also answers true, which makes the scan refuse the folder rather than guess.
    const DWORD attributes = GetFileAttributesW(fs::to_extended_path(folder).c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

Result<std::unique_ptr<ntfs::ByteSource>, VolumeOpenError> WinVolumeAccess::open_volume(
    WideChar drive) const {
    // When the geometry query fails, 0 is passed on and read_alignment settles the unit of
    // reading.
    const fs::ClusterAnswer geometry = fs::system_fs_api().cluster_geometry(drive_root(drive));
    return open_volume_source(volume_device(drive),
                              read_alignment(geometry.succeeded ? geometry.bytes_per_sector : 0));
}

std::shared_ptr<const FastScan> make_mft_scan() {
    return std::make_shared<const MftScan>(std::make_shared<const WinVolumeAccess>(), &ntfs::scan_ntfs);
}

}  // namespace vesk::mft
