/*
 * Asks realpath for the canonical form of the scanned path and copies it out.
 */
#include "cli/posix_history_root.h"

#include <cstdlib>
#include <memory>

namespace vesk::cli {

std::optional<PlatformPath> posix_history_root(const PlatformPath& scanned) {
    if (scanned.empty()) return std::nullopt;
    // Given a null buffer, realpath allocates the result with malloc, so free releases it.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(scanned.c_str(), nullptr),
                                                               &std::free);
    if (!resolved) return std::nullopt;
    return PlatformPath(resolved.get());
}

}  // namespace vesk::cli
