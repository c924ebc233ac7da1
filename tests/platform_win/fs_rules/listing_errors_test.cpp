/*
 * Checks which Win32 errors on opening a folder listing mean an empty folder and which a failure,
 * and that the existence callback runs only when the code leaves that open.
 */
#include "platform_win/fs_rules/listing_errors.h"

#include <gtest/gtest.h>

namespace vesk::fs {
namespace {

TEST(OpenFailure, ListsAVanishedFolderAsEmpty) {
    int asked = 0;
    // Calling exists(answer) only builds the callback; asked goes up when the classifier runs it.
    auto exists = [&asked](bool answer) {
        return [&asked, answer] {
            ++asked;
            return answer;
        };
    };
    EXPECT_EQ(classify_open_failure(win_error::FILE_NOT_FOUND, exists(true)), OpenFailure::EmptyListing);
    EXPECT_EQ(classify_open_failure(win_error::NO_MORE_FILES, exists(true)), OpenFailure::EmptyListing);
    EXPECT_EQ(classify_open_failure(win_error::ACCESS_DENIED, exists(true)), OpenFailure::Failed);
    EXPECT_EQ(classify_open_failure(123, exists(false)), OpenFailure::Failed);
    EXPECT_EQ(asked, 0);
    // Here the callback decides: a folder that is gone lists as empty, one that still exists has
    // failed to open.
    EXPECT_EQ(classify_open_failure(win_error::PATH_NOT_FOUND, exists(false)), OpenFailure::EmptyListing);
    EXPECT_EQ(classify_open_failure(win_error::PATH_NOT_FOUND, exists(true)), OpenFailure::Failed);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(listing_complete(win_error::NO_MORE_FILES));
    EXPECT_FALSE(listing_complete(win_error::ACCESS_DENIED));
}

}  // namespace
}  // namespace vesk::fs
