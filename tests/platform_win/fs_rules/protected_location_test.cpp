/*
 * Pins which paths count as protected: drive roots, system folders, the user's profile and its
 * main folders. is_protected_path_text judges one path as text, and protected_locations lists the
 * places themselves; both take the profile path as an argument, so the tests do not depend on the
 * machine's own. Protection covers a folder itself and does not extend to everything below it.
 */
#include "platform_win/fs_rules/protected_location.h"

#include <gtest/gtest.h>

namespace vesk::fs {
namespace {

struct Case {
    std::string_view path;
    bool is_protected;
};

// Runs all cases against one profile. nullopt stands for an unset USERPROFILE, shown as (unset) in
// a failure so that it differs from an empty one.
void check(std::optional<std::string_view> profile, std::initializer_list<Case> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(is_protected_path_text(c.path, profile), c.is_protected)
            << c.path << " with USERPROFILE " << profile.value_or("(unset)");
    }
}

// Without a profile, C:\Users\ann\Desktop is an ordinary folder. Names must match as whole
// components, so WindowsApps is not taken for Windows.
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

// Comparison ignores case and ends at component borders: a profile ann must not cover anna.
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
    // An empty profile counts as none. If it were used as a base, \Desktop would match as one of
    // its folders.
    check("", {{"C:\\Users\\ann\\Videos", false}, {"\\Desktop", false}});
}

// The path is reduced to what Windows would open before it is compared. C:\Windows\.. is therefore
// refused as the root C:\, while C:\Windows\System32\..\Temp becomes C:\Windows\Temp and is
// allowed.
TEST(ProtectedLocation, RefusesEverySpellingWindowsReadsAsAProtectedPlace) {
    check("C:\\Users\\ann", {
                                {"//?/C:/Windows", true},
                                {"\\\\?\\c:/windows/", true},
                                {"//./C:/Windows", true},
                                {"\\\\.\\C:\\Program Files", true},
                                {"C:\\Users\\ann\\\\Documents", true},
                                {"C:\\\\Windows", true},
                                {"C:\\Users\\ann\\.\\Documents", true},
                                {"C:\\Users\\ann\\Documents\\..\\Music", true},
                                {"C:\\Users\\ann\\Music ", true},
                                {"C:\\Users\\ann\\Music.", true},
                                {"C:\\Users\\ann. \\Desktop", true},
                                {"C:\\Windows\\..", true},
                                {"C:\\Windows\\.", true},
                                {"C:\\Users\\ann\\Documents\\x\\..", true},
                                {"C:\\Users\\ann\\Music x", false},
                                {"C:\\Users\\ann\\Documents\\.x", false},
                                {"C:\\Windows\\System32\\..\\Temp", false},
                            });
    // The profile is reduced in the same way, so an odd spelling of it still protects its folders.
    check("c:/users//ann/.", {{"C:\\Users\\ann\\Pictures", true}});
}

TEST(ProtectedLocation, ListsEveryPlaceOnceForComparingObjects) {
    // The first argument is a drive mask with bit 0 for A, so bits 2 and 3 select C and D.
    const auto places = protected_locations((1u << 2) | (1u << 3), "C:\\Users\\ann\\");
    ASSERT_EQ(places.size(), 2 * 8 + 7u);
    EXPECT_EQ(places[0], "C:\\");
    EXPECT_EQ(places[1], "C:\\windows");
    EXPECT_EQ(places[8], "D:\\");
    EXPECT_EQ(places[16], "C:\\Users\\ann");
    EXPECT_EQ(places[17], "C:\\Users\\ann\\desktop");
    // The list and the text check must agree: a place named by one is refused by the other.
    for (const auto& place : places) EXPECT_TRUE(is_protected_path_text(place, "C:\\Users\\ann")) << place;
    EXPECT_EQ(protected_locations(0, std::nullopt).size(), 0u);
    EXPECT_EQ(protected_locations(0, "").size(), 0u);
}

TEST(ProtectedLocation, ComparesInFullLowerCase) {
    // The bytes C3 85 and C3 A5 are the upper and lower case of one letter outside ASCII, so
    // folding only A to Z would miss this match.
    check("C:\\Users\\\xC3\x85SA", {{"c:\\users\\\xC3\xA5sa\\Pictures", true}});
    EXPECT_EQ(comparison_form("\\\\?\\C:\\X/Y\\\\"), "c:\\x\\y");
    EXPECT_EQ(comparison_form("\\\\"), std::nullopt);
}

}  // namespace
}  // namespace vesk::fs
