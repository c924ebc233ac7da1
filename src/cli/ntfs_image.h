#pragma once
// vesk-cli --ntfs-image: a folder of an NTFS volume image (or device file) scanned from the volume's
// file table, without mounting it.

#include <string>

#include "core/result.h"
#include "core/scan_tree.h"

namespace vesk::cli {

struct NtfsImageScan {
    ScanTree tree;
    std::string root_text;  // IMAGE:/FOLDER, as the report names the scanned folder
};

// Scans `inside` (components separated by / or \, empty: the volume's root) of the volume in the
// file `image`.
Result<NtfsImageScan> scan_ntfs_image(const std::string& image, const std::string& inside);

}  // namespace vesk::cli
