/*
 * Classifies a path with one stat call and words each kind of failure for the user.
 */
#include "cli/posix_root_check.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform_posix/posix_error_text.h"

namespace vesk::cli {

using posix::posix_error_text;

Result<void> posix_root_problem(const PlatformPath& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        // stat is not called for an empty path, so errno would be stale; ENOENT stands in for it.
        const int err = path.empty() ? ENOENT : errno;
        if (err == ENOENT || err == ENOTDIR) return Error{"no such folder: " + path_to_text(path)};
        return Error{posix_error_text(path, err)};
    }
    if (!S_ISDIR(st.st_mode)) return Error{"not a folder: " + path_to_text(path)};
    return {};
}

}  // namespace vesk::cli
