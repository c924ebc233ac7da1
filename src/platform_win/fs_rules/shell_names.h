#pragma once
// Which names a path handed to the shell can hold. The shell parses the paths it is given as every
// Win32 call does, and acts on whatever that reading names: a device for "NUL.txt" in any folder, the
// child "slash" of a folder "back" for the name "back\slash" that a file system made on another system
// keeps. An item whose name the shell would read as another object is never handed to it. Pure code
// without <windows.h>, on UTF-8 names.

#include <cstdint>
#include <string_view>

namespace vesk::fs {

// Whether Win32 reads the last component of a path as a DOS device: CON, PRN, AUX, NUL, COM0 to COM9,
// LPT0 to LPT9 (also with the superscript digits ¹ ² ³), CONIN$ and CONOUT$, in any case, with or
// without an extension ("nul.tar.gz"), with spaces before the extension ("com1 .txt") and trailing
// dots and spaces ("aux. ").
bool is_dos_device_name(std::string_view name);

// The characters Win32 does not allow in a name, read as separators, wildcards, a stream or a device
// prefix: \ / : * ? " < > |, and every control character U+0001..U+001F (and U+0000).
bool is_forbidden_name_character(char32_t cp);

enum class NameProblem : std::uint8_t {
    None,
    Device,              // read as a device
    ForbiddenCharacter,  // holds a character of is_forbidden_name_character
};

// Why `name` can't stand in a path handed to the shell, as a folder on the way (`last` false) or as
// the item itself: Win32 reads devices in the last component only.
NameProblem shell_name_problem(std::string_view name, bool last);

// Whether the name holds U+FFFD, which a conversion puts where units or bytes had no character: such a
// name may stand for several names on disk, and the system then opens whichever it finds first.
bool may_stand_for_other_names(std::string_view name);

}  // namespace vesk::fs
