#pragma once
// A folder as its volume's table knows it: the drive and the names below the drive's root. Pure code
// without <windows.h>: native builds run the same rules on char16_t units.

#include <optional>
#include <vector>

#include "platform_win/fs_rules/path_forms.h"

namespace vesk::mft {

using fs::WideChar;
using fs::WidePath;
using fs::WidePathView;

struct VolumeFolder {
    WideChar drive = 0;                // upper case, 'A' to 'Z'
    std::vector<WidePath> components;  // the names below the drive's root, in order; none for the root
};

// "N:\", "n:\a\b\" and "\\?\N:\a" (separators "\" or "/", runs of them) name drive N and {a, b}.
// Nothing for any other form (UNC and device paths, relative and drive-relative paths) and for a "."
// or ".." component, which a listing resolves as Windows reads the path and the table does not.
// Other names are kept exactly ("Keep." stays "Keep."), as the listing's extended paths keep them.
std::optional<VolumeFolder> volume_folder_of(WidePathView path);

// "N:\": the root folder of the drive.
WidePath drive_root(WideChar drive);

// "\\.\N:": the volume of the drive, opened to read it raw.
WidePath volume_device(WideChar drive);

// The folders below the root on the way to the folder, the folder itself last: "N:\a", "N:\a\b".
std::vector<WidePath> folders_on_the_way(const VolumeFolder& folder);

}  // namespace vesk::mft
