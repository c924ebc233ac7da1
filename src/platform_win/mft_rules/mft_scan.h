#pragma once
// The scan of a folder from its volume's master file table: which folders qualify, opening the
// volume, and the reader. What it asks of the system goes through VolumeAccess, so the decisions are
// tested without Windows; the Windows side (platform_win/mft) implements it with Win32 calls.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "core/fast_scan.h"
#include "core/ntfs/ntfs_scan.h"
#include "platform_win/mft_rules/volume_facts.h"
#include "platform_win/mft_rules/volume_folder.h"

namespace vesk::mft {

// A volume that could not be opened: the system's text, and whether it was for want of rights
// (reading a volume raw needs an elevated process on Windows).
struct VolumeOpenError {
    std::string message;
    bool access_denied = false;
};

class VolumeAccess {
public:
    virtual ~VolumeAccess() = default;
    // The facts of the drive whose root is `root` ("N:\"), or the system's text of why not.
    virtual Result<VolumeFacts> volume_facts(const WidePath& root) const = 0;
    // Whether the folder at this display path is a junction, a symbolic link or a mount point (or
    // cannot be looked at): the table would show the link itself, a listing what it leads to.
    virtual bool is_link_or_unknown(const WidePath& folder) const = 0;
    // The raw volume of the drive (volume_device) opened for reading.
    virtual Result<std::unique_ptr<ntfs::ByteSource>, VolumeOpenError> open_volume(WideChar drive) const = 0;
};

// The reader of a volume's table (ntfs::scan_ntfs; a fake in tests).
using NtfsReader = std::function<Result<ScanTree>(ntfs::ByteSource&, const ntfs::NtfsScanRequest&,
                                                  const std::atomic<bool>&, ScanProgress&)>;

class MftScan : public FastScan {
public:
    MftScan(std::shared_ptr<const VolumeAccess> access, NtfsReader reader)
        : access_(std::move(access)), reader_(std::move(reader)) {}

    ScanSource source() const override { return ScanSource::Mft; }
    // Unavailable, saying why, for a folder that is not on a local NTFS drive, that lies behind a
    // link, whose volume cannot be opened, or whose table the reader refuses.
    Result<ScanTree, FastScanError> scan(const PlatformPath& root, JoinRule join,
                                         const std::atomic<bool>& cancel,
                                         ScanProgress& progress) const override;

private:
    std::shared_ptr<const VolumeAccess> access_;
    NtfsReader reader_;
};

}  // namespace vesk::mft
