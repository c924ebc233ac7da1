/*
 * Checks a channel's order of delivery and how each end learns that the other is gone.
 */
#include "core/channel.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace vesk {
namespace {

TEST(Channel, TellsEmptyFromClosed) {
    auto [tx, rx] = make_channel<std::string>();
    EXPECT_EQ(rx.try_recv().status, RecvStatus::Empty);
    EXPECT_TRUE(tx.send("one"));
    {
        // A copy is a sender of its own; its end leaves the channel open because tx still lives.
        Sender<std::string> copy = tx;
        EXPECT_TRUE(copy.send("two"));
    }
    { auto gone = std::move(tx); }  // the last sender leaves
    auto r = rx.try_recv();
    ASSERT_EQ(r.status, RecvStatus::Value);
    EXPECT_EQ(*r.value, "one");
    EXPECT_EQ(*rx.try_recv().value, "two");
    EXPECT_EQ(rx.try_recv().status, RecvStatus::Closed);  // queued values first, then closed
}

TEST(Channel, SendFailsOnceTheReceiverIsGone) {
    auto [tx, rx] = make_channel<int>();
    { auto gone = std::move(rx); }
    EXPECT_FALSE(tx.send(1));
}

TEST(Channel, DeliversAcrossThreads) {
    auto [tx, rx] = make_channel<int>();
    // The sender is moved, not copied, into the thread: a sender left behind in the test would
    // keep the channel open, and the loop below, which simply tries again on Empty, would never
    // see Closed.
    std::thread t([tx = std::move(tx)] {
        for (int i = 0; i < 1000; ++i) (void)tx.send(i);
    });
    int next = 0;
    for (;;) {
        auto r = rx.try_recv();
        if (r.status == RecvStatus::Closed) break;
        if (r.status == RecvStatus::Value) {
            EXPECT_EQ(*r.value, next++);
        }
    }
    t.join();
    EXPECT_EQ(next, 1000);
}

}  // namespace
}  // namespace vesk
