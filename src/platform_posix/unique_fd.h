#pragma once
// The owner of a POSIX file descriptor, on the core's unique_resource.

#include <unistd.h>

#include "core/unique_resource.h"

namespace vesk::posix {

struct fd_traits {
    using pointer = int;
    static constexpr int invalid() noexcept { return -1; }
    // The descriptors owned so are only read from: a failed close loses nothing.
    static void close(int fd) noexcept { (void)::close(fd); }
};
using unique_fd = unique_resource<fd_traits>;

}  // namespace vesk::posix
