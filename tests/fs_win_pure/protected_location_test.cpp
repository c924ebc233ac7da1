/*
 * Checks, on path text alone, which Windows locations count as protected. Both functions tested
 * work on strings, so no folder named here has to exist. The profile folder is passed in as a
 * value, which lets the tests try it unset, empty and with a trailing separator. A protected
 * folder does not protect what lies below it: C:\Windows is refused, C:\Windows\Temp is not.
 */
#include "platform_win/fs_win/protected_location.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

struct Case {
    std::string_view path;
    bool is_protected;
};

// A profile of nullopt stands for an unset USERPROFILE, which differs from the empty one tested
// below.
void check(std::optional<std::string_view> profile, std::initializer_list<Case> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(is_protected_path_text(c.path, profile), c.is_protected)
            << c.path << " with USERPROFILE " << profile.value_or("(unset)");
    }
}

TEST(ProtectedLocation, RefusesDriveRootsAndSystemFolders) {
    check(std::nullopt, {
                            {"C:\\", true},
                            {"c:", true},
                            {"D:/", true},
                            {"C:\\Windows", true},
                            {"c:\\program files (x86)\\", true},
                            {"\\\\?\\C:\\Windows", true},
                            {"C:\\$Recycle.Bin", true},
                            {"C:\\System Volume Information", true},
                            {"C:\\Users", true},
                            {"C:\\Windows\\Temp", false},
                            {"C:\\Users\\Public", false},
                            {"C:\\Users\\ann\\Desktop", false},
                            {"C:\\WindowsApps", false},
                            {"\\\\srv\\share", false},
                            {"", false},
                            {"\\\\\\", false},
                            {"data", false},
                        });
}

TEST(ProtectedLocation, RefusesTheProfileAndItsMainFolders) {
    check("C:\\Users\\ann", {
                                {"C:\\Users\\ann", true},
                                {"c:/users/ann/Desktop", true},
                                {"C:\\Users\\ann\\Music\\", true},
                                {"C:\\USERS\\ANN\\DOWNLOADS", true},
                                {"C:\\Users\\ann\\Desktop\\notes.txt", false},
                                {"C:\\Users\\ann\\Favorites", false},
                                {"C:\\Users\\anna\\Desktop", false},
                                {"C:\\Users", true},
                            });
    check("C:\\Users\\ann\\", {{"C:\\Users\\ann\\Videos", true}});
    // An empty profile must add nothing: joined as it is with a folder name, it would make
    // \Desktop protected.
    check("", {{"C:\\Users\\ann\\Videos", false}, {"\\Desktop", false}});
}

TEST(ProtectedLocation, ComparesInFullLowerCase) {
    // C3 85 and C3 A5 are the upper and lower case of one letter in UTF-8, so lowering ASCII alone
    // would miss this match.
    check("C:\\Users\\\xC3\x85SA", {{"c:\\users\\\xC3\xA5sa\\Pictures", true}});
    EXPECT_EQ(comparison_form("\\\\?\\C:\\X/Y\\\\"), "c:\\x\\y");
    // Nothing is left once the trailing separators go, so there is no form to compare.
    EXPECT_EQ(comparison_form("\\\\"), std::nullopt);
}

}  // namespace
}  // namespace vesk
