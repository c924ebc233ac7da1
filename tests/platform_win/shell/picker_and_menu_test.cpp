#include <gtest/gtest.h>

#include "platform_win/shell/context_menu.h"
#include "platform_win/shell/folder_picker.h"
#include "platform_win/shell/known_folders.h"
#include "platform_win/system/com_apartment.h"
#include "platform_win/system/environment.h"
#include "verbatim_folder.h"

namespace vesk::shell {

using sys::ComApartment;
using sys::environment_variable;

namespace {

// The tests run without a display, where the dialog cannot be shown (Wine answers E_FAIL): that is
// "nothing chosen", with or without a start folder.
TEST(FolderPickerUnderWine, NoDisplayMeansNothingChosen) {
    ComApartment com;
    ASSERT_TRUE(com.ok());
    testing::VerbatimFolder dir;
    EXPECT_EQ(pick_folder(nullptr, "Choose a folder to scan", std::nullopt), std::nullopt);
    EXPECT_EQ(pick_folder(nullptr, "Choose a folder to scan", dir.path()), std::nullopt);
    EXPECT_EQ(pick_folder(nullptr, "Choose a folder to scan", dir.path(L"missing")), std::nullopt);
}

TEST(ContextMenu, WithoutAWindowNoMenuIsShown) {
    const MenuItem items[] = {{1, "Reveal in Explorer"}, {2, "Move to Recycle Bin\u2026"}};
    EXPECT_EQ(show_context_menu(nullptr, 10, 10, items), 0u);
}

TEST(KnownFoldersUnderWine, ProfileAndEnvironment) {
    ComApartment com;
    const auto profile = known_profile_folder();
    ASSERT_TRUE(profile);
    EXPECT_TRUE(testing::present(*profile));
    EXPECT_TRUE(environment_variable(L"USERPROFILE"));
    EXPECT_EQ(environment_variable(L"VESK_SURELY_NOT_SET_ANYWHERE"), std::nullopt);
}

}  // namespace
}  // namespace vesk::shell
