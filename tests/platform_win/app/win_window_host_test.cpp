// The application icon owned by whoever holds it.
#include "platform_win/app/win_window_host.h"

#include <gtest/gtest.h>

#include "platform_win/app/startup.h"

namespace vesk::app {
namespace {

// The icons start-up gives the window class: of the size asked, each destroyed with its owner.
TEST(CreateAppIcon, OwnsAnIconOfTheSizeAsked) {
    for (const std::uint32_t pixels : {16u, 24u, 32u, 48u}) {
        HICON handle = nullptr;
        {
            const paint::unique_icon icon = create_app_icon(pixels);
            ASSERT_TRUE(icon) << pixels;
            handle = icon.get();
            ICONINFO info{};
            ASSERT_TRUE(GetIconInfo(handle, &info)) << pixels;
            BITMAP bitmap{};
            EXPECT_NE(GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap), 0);
            EXPECT_EQ(bitmap.bmWidth, static_cast<LONG>(pixels));
            if (info.hbmColor) DeleteObject(info.hbmColor);
            if (info.hbmMask) DeleteObject(info.hbmMask);
        }
        ICONINFO gone{};
        EXPECT_FALSE(GetIconInfo(handle, &gone)) << pixels << ": the icon is destroyed with its owner";
    }
}

}  // namespace
}  // namespace vesk::app
