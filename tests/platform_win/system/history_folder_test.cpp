/*
 * Checks how the history folder is built from LOCALAPPDATA, reading it through a map-backed lookup
 * so that the machine's own environment plays no part.
 */
#include "platform_win/system/history_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace vesk::sys {
namespace {

TEST(HistoryFolder, UnderLocalAppData) {
    std::map<std::wstring, PlatformPath> env;
    const auto lookup = [&](const wchar_t* name) -> std::optional<PlatformPath> {
        const auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
    EXPECT_EQ(history_folder(lookup), std::nullopt);
    // Set but empty counts the same as not set: there is no folder.
    env[L"LOCALAPPDATA"] = L"";
    EXPECT_EQ(history_folder(lookup), std::nullopt);
    env[L"LOCALAPPDATA"] = L"C:\\Users\\me\\AppData\\Local";
    EXPECT_EQ(history_folder(lookup), PlatformPath(L"C:\\Users\\me\\AppData\\Local\\Vesk\\history"));
    // The drive root already ends in a backslash, so no second one is added.
    env[L"LOCALAPPDATA"] = L"D:\\";
    EXPECT_EQ(history_folder(lookup), PlatformPath(L"D:\\Vesk\\history"));
}

}  // namespace
}  // namespace vesk::sys
