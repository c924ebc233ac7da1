/*
 * Splits a path into a drive letter and its folder names, then rebuilds from them the root, device
 * and step-by-step folder paths. Parsing strips an optional verbatim prefix, checks for a drive
 * root, and collects names between separators. The builders do no checking of their own and use
 * the drive letter as given.
 */
#include "platform_win/mft_rules/volume_folder.h"

namespace vesk::mft {
namespace {

bool is_separator(WideChar c) {
    return c == u'\\' || c == u'/';
}

bool is_dots(WidePathView name) {
    return !name.empty() && name.size() <= 2 && name.find_first_not_of(WideChar(u'.')) == WidePathView::npos;
}

}  // namespace

std::optional<VolumeFolder> volume_folder_of(WidePathView path) {
    // The verbatim prefix, as the listing's own paths begin.
    if (path.size() >= 4 && is_separator(path[0]) && is_separator(path[1]) && path[2] == u'?' &&
        is_separator(path[3]))
        path.remove_prefix(4);
    // With the prefix gone, a verbatim UNC path has no colon at index 1 and is refused here, as
    // are "N:" and "N:a".
    if (path.size() < 3 || path[1] != u':' || !is_separator(path[2])) return std::nullopt;
    WideChar drive = path[0];
    if (drive >= u'a' && drive <= u'z') drive = static_cast<WideChar>(drive - u'a' + u'A');
    if (drive < u'A' || drive > u'Z') return std::nullopt;

    VolumeFolder folder{drive, {}};
    std::size_t i = 3;
    while (i < path.size()) {
        if (is_separator(path[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < path.size() && !is_separator(path[end])) ++end;
        const WidePathView name = path.substr(i, end - i);
        if (is_dots(name)) return std::nullopt;
        folder.components.emplace_back(name);
        i = end;
    }
    return folder;
}

WidePath drive_root(WideChar drive) {
    return WidePath{drive, u':', u'\\'};
}

WidePath volume_device(WideChar drive) {
    // No trailing backslash: with one, the path would name the root folder and not the volume.
    return WidePath{u'\\', u'\\', u'.', u'\\', drive, u':'};
}

std::vector<WidePath> folders_on_the_way(const VolumeFolder& folder) {
    std::vector<WidePath> out;
    WidePath path = drive_root(folder.drive);
    for (const WidePath& name : folder.components) {
        // Only the root ends in a backslash already, so "N:\" grows to "N:\a" and then "N:\a\b".
        if (path.back() != u'\\') path.push_back(u'\\');
        path += name;
        out.push_back(path);
    }
    return out;
}

}  // namespace vesk::mft
