#include "core/current_folder.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vesk {
namespace {

PlatformPath p(const char* text) {
    return path_from_text(text);
}

TEST(CurrentFolder, PublishesOnlyWhatTheReaderAskedFor) {
    CurrentFolder current;
    EXPECT_TRUE(current.take().empty());
    current.offer(p("a"));  // asked for by the take above
    current.offer(p("b"));  // not asked for again yet: dropped
    EXPECT_EQ(current.take(), p("a"));
    EXPECT_EQ(current.take(), p("a"));  // nothing newer
    current.offer(p("c"));
    EXPECT_EQ(current.take(), p("c"));
    current.reset();
    EXPECT_EQ(current.take(), p("c"));  // the reader keeps what it showed until something new comes
    current.offer(p("d"));
    EXPECT_EQ(current.take(), p("d"));
}

TEST(CurrentFolder, WorkersAndAReaderAtOnce) {
    CurrentFolder current;
    std::atomic<bool> done{false};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&current, w] {
            for (int i = 0; i < 20000; ++i) current.offer(p(w % 2 ? "odd" : "even"));
        });
    }
    std::thread reader([&] {
        while (!done.load()) {
            const PlatformPath& seen = current.take();
            EXPECT_TRUE(seen.empty() || seen == p("odd") || seen == p("even"));
        }
    });
    for (auto& t : workers) t.join();
    done = true;
    reader.join();
}

}  // namespace
}  // namespace vesk
