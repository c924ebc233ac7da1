#pragma once
// The scan of a folder from its volume's master file table on Windows: the system's answers for
// VolumeAccess, and the fast scan the window and vesk-cli try before listing.

#include <memory>

#include "core/fast_scan.h"
#include "platform_win/mft_rules/mft_scan.h"

namespace vesk::mft {

class WinVolumeAccess : public VolumeAccess {
public:
    Result<VolumeFacts> volume_facts(const WidePath& root) const override;
    bool is_link_or_unknown(const WidePath& folder) const override;
    Result<std::unique_ptr<ntfs::ByteSource>, VolumeOpenError> open_volume(WideChar drive) const override;
};

// The MFT scan over the system's calls and the NTFS reader. Lives as long as a scan holds it.
std::shared_ptr<const FastScan> make_mft_scan();

}  // namespace vesk::mft
