/*
 * Opens an NTFS image held in a file and scans one folder of it into a tree. The folder's path is
 * split into UTF-16 names for the scan request, and a tidied form of it joins the image's name to
 * label the root. A failure to open or to scan is passed on as the error.
 */
#include "cli/ntfs_image.h"

#include <atomic>

#include "core/ntfs/ntfs_scan.h"
#include "core/ntfs/ntfs_volume.h"
#include "core/unicode.h"

#ifndef _WIN32
#include "platform_posix/positioned_file.h"
#endif

namespace vesk::cli {

Result<std::unique_ptr<ntfs::ByteSource>> open_ntfs_image(const std::string& image) {
#ifndef _WIN32
    return posix::open_positioned_file(image);
#else
    // A char8_t string makes std::filesystem::path read the bytes as UTF-8 instead of the system's
    // code page.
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
    // Runs one step past the end so that the last name is stored too. Empty parts are dropped:
    // "a//b\" gives the names a and b and the shown path /a/b.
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

    // Never set, so the scan is not cancelled from here; `progress` is not read afterwards either.
    const std::atomic<bool> cancel{false};
    ScanProgress progress;
    Result<ScanTree> tree = ntfs::scan_ntfs(*source.value(), request, cancel, progress);
    if (!tree) return std::move(tree).error();
    return NtfsImageScan{std::move(tree).value(), root_text};
}

}  // namespace vesk::cli
