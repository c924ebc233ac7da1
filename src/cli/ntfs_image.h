#pragma once
// vesk-cli --ntfs-image: a folder of an NTFS volume image (or device file) scanned from the volume's
// file table, without mounting it.

#include <memory>
#include <string>

#include "core/ntfs/ntfs_scan.h"
#include "core/result.h"
#include "core/scan_tree.h"

namespace vesk::cli {

struct NtfsImageScan {
    ScanTree tree;
    std::string root_text;  // IMAGE:/FOLDER, as the report names the scanned folder
};

// The volume in the file `image`: read with positioned reads on POSIX, which several threads may
// make at once, so that the table is read and parsed on several; elsewhere through a stream.
Result<std::unique_ptr<ntfs::ByteSource>> open_ntfs_image(const std::string& image);

// Scans `inside` (components separated by / or \, empty: the volume's root) of the volume in the
// file `image`.
Result<NtfsImageScan> scan_ntfs_image(const std::string& image, const std::string& inside,
                                      std::uint32_t threads = 0);

}  // namespace vesk::cli
