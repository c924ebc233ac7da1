#include "cli/ntfs_image.h"

#include <atomic>

#include "core/ntfs/ntfs_scan.h"
#include "core/ntfs/ntfs_volume.h"
#include "core/unicode.h"

namespace vesk::cli {

Result<NtfsImageScan> scan_ntfs_image(const std::string& image, const std::string& inside) {
    const std::u8string utf8(image.begin(), image.end());
    ntfs::ImageFileSource source{std::filesystem::path(utf8)};
    if (!source.is_open()) return Error{"the file could not be opened"};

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

    const std::atomic<bool> cancel{false};
    ScanProgress progress;
    Result<ScanTree> tree = ntfs::scan_ntfs(source, request, cancel, progress);
    if (!tree) return std::move(tree).error();
    return NtfsImageScan{std::move(tree).value(), root_text};
}

}  // namespace vesk::cli
