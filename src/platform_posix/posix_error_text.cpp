#include "platform_posix/posix_error_text.h"

#include <string.h>

namespace vesk::posix {

namespace {

// strerror_r comes in two shapes (XSI returns int and fills the buffer, GNU returns the text);
// overloads pick whichever the C library declares.
[[maybe_unused]] const char* pick_text(int rc, const char* buffer) {
    return rc == 0 ? buffer : nullptr;
}
[[maybe_unused]] const char* pick_text(const char* text, const char*) {
    return text;
}

}  // namespace

std::string system_error_text(int error) {
    char buffer[256] = {};
    const char* text = pick_text(strerror_r(error, buffer, sizeof buffer), buffer);
    if (text == nullptr || *text == '\0') return "System error " + std::to_string(error);
    return text;
}

std::string posix_error_text(const PlatformPath& path, int error) {
    return system_error_text(error) + " (" + path_to_text(path) + ")";
}

}  // namespace vesk::posix
