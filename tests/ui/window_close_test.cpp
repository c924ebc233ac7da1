// Closing the window while a box, the picker, the menu or the shell is pumping messages: the record is
// freed only once the handler below has returned, and that handler stops without acting again.
#include "ui/window_lifetime.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "results_fixture.h"
#include "ui/commands.h"
#include "ui/recycle.h"

namespace vesk::ui {
namespace {

using testing::Results;

TEST(WindowLifetime, FreesOnlyWhenClosedAndNoHandlerIsRunning) {
    WindowLifetime idle;
    EXPECT_TRUE(idle.close());  // destroyed from outside any handler: free at once

    WindowLifetime nested;
    nested.enter();
    nested.enter();
    EXPECT_FALSE(nested.leave());  // not closed
    nested.enter();
    EXPECT_FALSE(nested.close());  // a handler is running
    EXPECT_TRUE(nested.closed());
    EXPECT_FALSE(nested.leave());
    EXPECT_TRUE(nested.leave());  // the outermost one returned
}

// The window's record, kept and freed the way the window procedure does it.
class Window {
public:
    Window() : record_(std::make_unique<Results>("a.txt 1000\nsub/\nsub/c.txt 10\n")) {
        host().on_modal = [this](std::string_view call) {
            if (call == close_in) close();
        };
    }

    Results& results() { return *record_; }
    testing::FakeWindowHost& host() { return record_->host; }

    // One message handler; the close arrives inside the call named `close_in`.
    void dispatch(const std::function<void(AppState&, WindowHost&)>& handler) {
        lifetime_.enter();
        handler(record_->state, record_->host);
        if (lifetime_.leave()) free();
    }

    std::string close_in;
    bool freed = false;
    std::vector<std::string> after_close;  // what reached the host after the close

private:
    // WM_CLOSE: the window is destroyed, its record freed once nothing uses it.
    void close() {
        host().closed = true;
        if (lifetime_.close()) free();
    }
    void free() {
        after_close = host().after_close;
        record_.reset();  // under AddressSanitizer, any later use is reported
        freed = true;
    }

    std::unique_ptr<Results> record_;
    WindowLifetime lifetime_;
};

TEST(ClosingDuringAModalCall, StopsTheHandlerAndFreesTheRecordAfterIt) {
    struct Case {
        const char* what;
        const char* close_in;
        std::function<void(Results&)> setup;
        std::function<void(AppState&, WindowHost&)> handler;
    };
    const auto recycle_row = [](Results& r) {
        r.state.list_selection = r.row_named("a.txt");
        r.host.confirm_answer = true;
    };
    const auto recycle = [](AppState& s, WindowHost& h) { move_to_recycle_bin(s, h); };
    const Case cases[] = {
        {"the confirmation", "confirm", recycle_row, recycle},
        {"the shell's move", "move_item_to_recycle_bin", recycle_row, recycle},
        {"the failure box", "show_error",
         [&](Results& r) {
             recycle_row(r);
             r.host.recycle_error = "Access is denied.";
         },
         recycle},
        {"the protected box", "show_error",
         [&](Results& r) {
             recycle_row(r);
             r.fs->protected_paths.insert(r.state.list_rows[r.row_named("a.txt")].path);
         },
         recycle},
        {"the start failure box", "show_error", [](Results& r) { r.host.refuse_threads = true; },
         [](AppState& s, WindowHost& h) { rescan(s, h); }},
        {"the timer failure box", "show_error", [](Results& r) { r.host.refuse_timer = true; },
         [](AppState& s, WindowHost& h) { rescan(s, h); }},
        {"the folder picker", "pick_folder", [](Results& r) { r.host.picked = r.fs->root(); },
         [](AppState& s, WindowHost& h) { run_command(s, h, ButtonId::ScanFolder); }},
        {"the context menu", "show_context_menu",
         [&](Results& r) {
             recycle_row(r);
             r.host.menu_choice = MENU_RECYCLE;
         },
         [](AppState& s, WindowHost& h) { show_context_menu(s, h, 10, 10); }},
        {"the reveal", "reveal_in_explorer",
         [](Results& r) {
             r.state.list_selection = r.row_named("a.txt");
             r.host.reveal_error = "Could not open File Explorer: no.";
         },
         [](AppState& s, WindowHost& h) { run_command(s, h, ButtonId::Reveal); }},
    };
    for (const auto& c : cases) {
        Window w;
        c.setup(w.results());
        w.close_in = c.close_in;
        w.dispatch(c.handler);
        EXPECT_TRUE(w.freed) << c.what;
        EXPECT_EQ(w.after_close, std::vector<std::string>{}) << c.what;
    }
}

TEST(ClosingDuringAModalCall, NothingIsMovedOrTakenOutOfTheTree) {
    Window w;
    Results& r = w.results();
    r.recycle_removes();
    r.state.list_selection = r.row_named("a.txt");
    r.host.confirm_answer = true;
    const std::uint64_t size = r.state.tree->root_node().size;
    // The close comes while the confirmation is up; the record must outlive the handler, so look at it
    // from inside the handler once the box has returned.
    w.close_in = "confirm";
    std::vector<PlatformPath> recycled;
    std::uint64_t size_after = 0;
    w.dispatch([&](AppState& s, WindowHost& h) {
        move_to_recycle_bin(s, h);
        recycled = r.host.recycled;
        size_after = s.tree->root_node().size;
    });
    EXPECT_TRUE(recycled.empty());
    EXPECT_EQ(size_after, size);
}

}  // namespace
}  // namespace vesk::ui
