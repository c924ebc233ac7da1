#include "core/folder_name.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vesk {
namespace {

// Texts at and around the inline limit, a long one, and texts with their own units (which always
// live on the heap, however short the text).
struct Case {
    std::string text;
    PlatformPath units;
};
std::vector<Case> cases() {
    return {
        {"", {}},
        {"a", {}},
        {std::string(19, 'x'), {}},
        {std::string(20, 'y'), {}},
        {std::string(300, 'z'), {}},
        {std::string("nul\0inside", 10), {}},
        {"\xEF\xBF\xBD", path_from_text("u")},
        {"\xEF\xBF\xBD"
         "b",
         PlatformPath(5, PathChar('q'))},
        {std::string(40, 'w'), PlatformPath(33, PathChar('v'))},
        {"", PlatformPath(1, PathChar('e'))},
    };
}

TEST(FolderName, KeepsTextAndUnitsThroughCopiesAndMoves) {
    for (const Case& c : cases()) {
        const std::string what =
            std::to_string(c.text.size()) + " bytes, " + std::to_string(c.units.size()) + " units";
        FolderName a(c.text, c.units);
        EXPECT_EQ(a.text(), c.text) << what;
        EXPECT_EQ(PlatformPath(a.units()), c.units) << what;

        FolderName copy(a);
        FolderName assigned("other");
        assigned = a;
        const FolderName& same = a;
        a = same;  // self-assignment keeps the name
        FolderName moved(std::move(copy));
        FolderName move_assigned(std::string(50, 'm'));
        move_assigned = std::move(assigned);
        for (const FolderName* n : {&a, &moved, &move_assigned}) {
            EXPECT_EQ(n->text(), c.text) << what;
            EXPECT_EQ(PlatformPath(n->units()), c.units) << what;
        }
        EXPECT_EQ(copy.text(), "") << what;  // what a move leaves behind is empty
        EXPECT_TRUE(copy.units().empty()) << what;
    }
}

TEST(FolderName, DefaultIsEmptyAndSwapExchanges) {
    FolderName a, b(std::string(30, 'l'), path_from_text("own"));
    EXPECT_EQ(a.text(), "");
    a.swap(b);
    EXPECT_EQ(a.text(), std::string(30, 'l'));
    EXPECT_EQ(PlatformPath(a.units()), path_from_text("own"));
    EXPECT_EQ(b.text(), "");
}

}  // namespace
}  // namespace vesk
