/*
 * Checks how message boxes are put together: the owner window, the conversion of narrow text to
 * wide, the buttons asked for and the reply that counts as consent. A function with the signature
 * of MessageBoxW takes the place of the real one, records its arguments in the shared `boxes` and
 * returns the shared `answer`, so tests clear `boxes` before they count.
 */
#include "platform_win/shell/message_boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk::shell {

using ui::MessageBoxes;

namespace {

struct BoxCall {
    HWND owner;
    std::wstring text, caption;
    UINT flags;
};
std::vector<BoxCall> boxes;
int answer = IDOK;

int WINAPI fake_box(HWND owner, LPCWSTR text, LPCWSTR caption, UINT flags) {
    boxes.push_back({owner, text, caption, flags});
    return answer;
}

// Only compared, so it need not name a real window.
HWND const OWNER = reinterpret_cast<HWND>(0x1234);

TEST(ShowError, ErrorBoxOwnedByTheWindow) {
    boxes.clear();
    WinMessageBoxes shell(nullptr, &fake_box);
    shell.show_error("Vesk", "Early");
    shell.set_owner(OWNER);
    MessageBoxes& seam = shell;
    seam.show_error("Scan", "Couldn\u2019t open \u201cC:\\\u00e9\u201d \u2014 denied\u2026");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[1].owner, OWNER);
    EXPECT_EQ(boxes[1].caption, L"Scan");
    EXPECT_EQ(boxes[1].text, L"Couldn\u2019t open \u201cC:\\\u00e9\u201d \u2014 denied\u2026");
    EXPECT_EQ(boxes[1].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
}

TEST(Confirm, OnlyAnExplicitYesConfirms) {
    WinMessageBoxes shell(OWNER, &fake_box);
    // MessageBoxW returns 0 when it fails, and a box that could not be shown must not count as
    // consent.
    for (const auto& [reply, confirmed] :
         {std::pair{IDYES, true}, std::pair{IDNO, false}, std::pair{0, false}}) {
        boxes.clear();
        answer = reply;
        EXPECT_EQ(shell.confirm("Move to Recycle Bin", "Move \"a\" to the Recycle Bin?"), confirmed) << reply;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
        EXPECT_EQ(boxes[0].caption, L"Move to Recycle Bin");
    }
}

}  // namespace
}  // namespace vesk::shell
