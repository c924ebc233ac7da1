#include "platform_win/fs_rules/shell_names.h"

#include <array>

#include "core/unicode.h"

namespace vesk::fs {
namespace {

constexpr bool is_space_or_dot(char c) {
    return c == ' ' || c == '.';
}

// A COM or LPT port number: a digit, or the superscript one, two or three (U+00B9, U+00B2, U+00B3).
bool is_port_number(std::string_view rest) {
    if (rest.size() == 1) return rest[0] >= '0' && rest[0] <= '9';
    return rest.size() == 2 && rest[0] == '\xC2' &&
           (rest[1] == '\xB9' || rest[1] == '\xB2' || rest[1] == '\xB3');
}

}  // namespace

bool is_dos_device_name(std::string_view name) {
    // Win32 drops the trailing dots and spaces of the last component, reads the device name before
    // the first dot or colon, and drops the spaces before that.
    while (!name.empty() && is_space_or_dot(name.back())) name.remove_suffix(1);
    name = name.substr(0, name.find_first_of(".:"));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);

    static constexpr std::array<std::string_view, 6> whole = {"con", "prn",    "aux",
                                                              "nul", "conin$", "conout$"};
    for (std::string_view device : whole)
        if (equals_ascii_ci(name, device)) return true;
    if (name.size() < 4) return false;
    const std::string_view stem = name.substr(0, 3);
    return (equals_ascii_ci(stem, "com") || equals_ascii_ci(stem, "lpt")) && is_port_number(name.substr(3));
}

bool is_forbidden_name_character(char32_t cp) {
    if (cp < 0x20) return true;
    switch (cp) {
        case '\\':
        case '/':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            return true;
        default:
            return false;
    }
}

NameProblem shell_name_problem(std::string_view name, bool last) {
    for (std::size_t pos = 0; pos < name.size();) {
        // Every forbidden character is ASCII: the other bytes need no decoding.
        const auto byte = static_cast<unsigned char>(name[pos++]);
        if (byte < 0x80 && is_forbidden_name_character(byte)) return NameProblem::ForbiddenCharacter;
    }
    if (last && is_dos_device_name(name)) return NameProblem::Device;
    return NameProblem::None;
}

bool may_stand_for_other_names(std::string_view name) {
    return name.find("\xEF\xBF\xBD") != std::string_view::npos;
}

}  // namespace vesk::fs
