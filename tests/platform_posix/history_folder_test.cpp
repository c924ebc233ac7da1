/*
 * Checks how the history folder follows from environment variables, read through a lookup over a
 * local map so that the real environment plays no part. The steps build on one another, as each
 * adds to or changes that map.
 */
#include "platform_posix/history_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace vesk::posix {
namespace {

TEST(HistoryFolder, TheStateFolderOfTheBaseDirectoryRules) {
    std::map<std::string, PlatformPath> env;
    const auto lookup = [&](const char* name) -> std::optional<PlatformPath> {
        const auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
    EXPECT_EQ(history_folder(lookup), std::nullopt);
    env["HOME"] = "/home/me";
    EXPECT_EQ(history_folder(lookup), PlatformPath("/home/me/.local/state/vesk/history"));
    env["XDG_STATE_HOME"] = "relative";  // not absolute: ignored, as the base directory rules say
    EXPECT_EQ(history_folder(lookup), PlatformPath("/home/me/.local/state/vesk/history"));
    // An absolute value wins over HOME, and its trailing slash is not doubled.
    env["XDG_STATE_HOME"] = "/state/";
    EXPECT_EQ(history_folder(lookup), PlatformPath("/state/vesk/history"));
}

}  // namespace
}  // namespace vesk::posix
