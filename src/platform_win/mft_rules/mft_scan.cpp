/*
 * Runs a chain of checks that ends in reading a volume's table. The root is split into a drive and
 * folder names, the drive and each folder on the way are examined, and only then is the volume
 * opened and given to the reader. A check that fails ends the scan as unavailable with its reason,
 * while a cancelled scan is reported separately.
 */
#include "platform_win/mft_rules/mft_scan.h"

#include <utility>

#include "core/unicode.h"

namespace vesk::mft {
namespace {

WidePath wide_path_of(const PlatformPath& path) {
#ifdef _WIN32
    return path;
#else
    return utf8_to_utf16<char16_t>(path);
#endif
}

// Copies unit by unit without conversion, so unpaired surrogates in a name survive.
std::u16string utf16_of(const WidePath& name) {
    return std::u16string(name.begin(), name.end());
}

}  // namespace

Result<ScanTree, FastScanError> MftScan::scan(const PlatformPath& root, JoinRule join,
                                              const std::atomic<bool>& cancel, ScanProgress& progress) const {
    const std::optional<VolumeFolder> folder = volume_folder_of(wide_path_of(root));
    if (!folder) return FastScanError::unavailable("only folders on a drive letter are read from the MFT");
    const std::string drive_text{static_cast<char>(folder->drive), ':'};

    Result<VolumeFacts> facts = access_->volume_facts(drive_root(folder->drive));
    if (!facts)
        return FastScanError::unavailable("drive " + drive_text +
                                          " can't be looked at: " + facts.error().message);
    if (std::optional<std::string> refusal = table_refusal(facts.value(), drive_text))
        return FastScanError::unavailable(std::move(*refusal));
    // Comes before the volume is opened, so a path through a link is refused without needing raw
    // access.
    for (const WidePath& on_the_way : folders_on_the_way(*folder)) {
        if (access_->is_link_or_unknown(on_the_way))
            return FastScanError::unavailable(
                fs::wide_to_text(on_the_way) +
                " is a link (or can't be looked at); the MFT holds the link, not "
                "what it leads to");
    }
    if (cancel.load()) return FastScanError::cancelled();

    Result<std::unique_ptr<ntfs::ByteSource>, VolumeOpenError> volume = access_->open_volume(folder->drive);
    if (!volume) {
        std::string message =
            "the volume " + drive_text + " can't be opened for reading: " + volume.error().message;
        if (volume.error().access_denied)
            message += " (reading the MFT needs an elevated process: run as administrator)";
        return FastScanError::unavailable(std::move(message));
    }

    ntfs::NtfsScanRequest request;
    for (const WidePath& name : folder->components) request.folder.push_back(utf16_of(name));
    request.root_path = root;
    request.join_rule = join;
    // The reader borrows the source, which closes when this function returns.
    Result<ScanTree> tree = reader_(*volume.value(), request, cancel, progress);
    // Tested before the result: a reader stopped midway may return an error, which would otherwise
    // be reported as an unreadable table. A tree finished just as the cancel arrives is dropped
    // too.
    if (cancel.load() || progress.cancelled.load()) return FastScanError::cancelled();
    if (!tree)
        return FastScanError::unavailable("the MFT of " + drive_text +
                                          " can't be read: " + tree.error().message);
    return std::move(tree).value();
}

}  // namespace vesk::mft
