/*
 * Checks which window attributes apply_frame_theme sets, and in which order, by passing it a fake
 * setter. The fake records its calls in a global list and answers according to refused_attribute;
 * a plain function pointer carries no state, so both are globals and each case resets them first.
 * Attribute 19 is expected only after 20 was refused.
 */
#include "platform_win/paint/frame_theme.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesk::paint {
namespace {

struct AttributeCall {
    DWORD attribute;
    BOOL value;
    DWORD size;
};
std::vector<AttributeCall> calls;
long refused_attribute = 0;  // the attribute the fake refuses: 0 none, -1 every one

HRESULT WINAPI fake_set_attribute(HWND, DWORD attribute, LPCVOID value, DWORD size) {
    // Copies the value during the call, as the pointer may refer to a local of the caller.
    calls.push_back({attribute, *static_cast<const BOOL*>(value), size});
    const bool refused = refused_attribute < 0 || static_cast<long>(attribute) == refused_attribute;
    return refused ? E_INVALIDARG : S_OK;
}

TEST(ApplyFrameTheme, TriesTheOlderAttributeOnlyWhenRefused) {
    struct Case {
        long refused;
        bool dark;
        std::vector<DWORD> attributes;
    };
    const Case cases[] = {
        {0, true, {20}},
        {0, false, {20}},
        {20, true, {20, 19}},
        {-1, false, {20, 19}},  // both refused: nothing more is tried
    };
    for (const auto& c : cases) {
        calls.clear();
        refused_attribute = c.refused;
        apply_frame_theme(nullptr, c.dark, &fake_set_attribute);
        ASSERT_EQ(calls.size(), c.attributes.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].attribute, c.attributes[i]);
            EXPECT_EQ(calls[i].value, c.dark ? TRUE : FALSE);
            EXPECT_EQ(calls[i].size, 4u);
        }
    }
}

}  // namespace
}  // namespace vesk::paint
