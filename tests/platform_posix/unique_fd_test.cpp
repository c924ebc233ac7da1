// The descriptor owner: closes what it owns once, whoever ends up holding it, and nothing it gave up.
#include "platform_posix/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <utility>

namespace vesk::posix {
namespace {

bool is_open(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST(UniqueFd, ClosesWhatItOwnsOnceAndNothingItGaveUp) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    {
        unique_fd read_end(ends[0]);
        unique_fd moved = std::move(read_end);
        EXPECT_FALSE(read_end);
        EXPECT_EQ(moved.get(), ends[0]);
        EXPECT_TRUE(is_open(ends[0]));
    }
    EXPECT_FALSE(is_open(ends[0]));

    unique_fd write_end(ends[1]);
    const int kept = write_end.release();
    EXPECT_FALSE(write_end);
    write_end.reset();
    EXPECT_TRUE(is_open(kept));
    write_end.reset(kept);
    write_end.reset(-1);
    EXPECT_FALSE(is_open(kept));

    EXPECT_FALSE(unique_fd(-1));
    EXPECT_FALSE(unique_fd());
}

}  // namespace
}  // namespace vesk::posix
