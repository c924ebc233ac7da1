/*
 * Builds the history path from a variable lookup passed in as a function, so the choice between
 * the variables does not depend on the real environment; the overload without arguments passes
 * getenv as that lookup.
 */
#include "platform_posix/history_folder.h"

#include <cstdlib>

namespace vesk::posix {

std::optional<PlatformPath> history_folder(
    const std::function<std::optional<PlatformPath>(const char*)>& env) {
    const std::optional<PlatformPath> state = env("XDG_STATE_HOME");
    if (state && !state->empty() && state->front() == '/') {
        PlatformPath p = *state;
        join_with_slash(p, "vesk");
        join_with_slash(p, "history");
        return p;
    }
    const std::optional<PlatformPath> home = env("HOME");
    if (!home || home->empty()) return std::nullopt;
    PlatformPath p = *home;
    join_with_slash(p, ".local/state/vesk/history");
    return p;
}

std::optional<PlatformPath> history_folder() {
    return history_folder([](const char* name) -> std::optional<PlatformPath> {
        const char* value = std::getenv(name);
        // A variable set to nothing goes on as an empty path, which the overload above treats like
        // an unset one.
        if (!value) return std::nullopt;
        return PlatformPath(value);
    });
}

}  // namespace vesk::posix
