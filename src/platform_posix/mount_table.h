#pragma once
// What the system's mount table says about which folder names can be mount points. A listing that
// does not cross mounts must tell every mount point among its sub-folders; measuring each sub-folder
// to find out costs a path lookup per folder. A mount point is always named in the table, so a
// sub-folder whose name is the last part of no mount point's path is not one, and only the few that
// share a name with one need measuring.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::posix {

class MountPointNames {
public:
    // Whether a folder of this name may be a mount point.
    bool may_be_mount_point(std::string_view name) const;

    std::size_t size() const { return names_.size(); }

private:
    friend std::optional<MountPointNames> mount_point_names(std::string_view mountinfo);
    std::vector<std::string> names_;  // sorted, unique
};

// The last parts of the mount points' paths in a table in the form of Linux's /proc/self/mountinfo
// (its fifth field, with spaces, tabs, newlines and backslashes written as octal escapes). None when
// a line is not in that form: then no name can be ruled out.
std::optional<MountPointNames> mount_point_names(std::string_view mountinfo);

}  // namespace vesk::posix
