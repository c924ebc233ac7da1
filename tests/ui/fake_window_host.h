#pragma once
// A WindowHost for tests: records every effect, answers from fixtures, never blocks. Threads are not
// started: their bodies are kept so a test runs them when it wants, which makes scan timing exact.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/fake_file_system.h"
#include "ui/window_host.h"

namespace vesk::testing {

class FakeWindowHost : public ui::WindowHost {
public:
    explicit FakeWindowHost(std::shared_ptr<FakeFileSystem> fs = std::make_shared<FakeFileSystem>())
        : fs_(std::move(fs)) {}

    struct Box {
        std::string caption, text;
        friend bool operator==(const Box&, const Box&) = default;
    };

    void show_error(std::string_view caption, std::string_view text) override {
        note("show_error");
        modal("show_error");
        errors.push_back({std::string(caption), std::string(text)});
    }
    bool confirm(std::string_view caption, std::string_view text) override {
        note("confirm");
        modal("confirm");
        confirms.push_back({std::string(caption), std::string(text)});
        return confirm_answer;
    }
    void invalidate() override {
        note("invalidate");
        ++invalidations;
    }
    Result<void> start_poll_timer() override {
        note("start_poll_timer");
        timer_calls.push_back("start");
        if (refuse_timer) return Error{"The timer could not be set."};
        timer_on = true;
        return {};
    }
    void kill_poll_timer() override {
        note("kill_poll_timer");
        timer_on = false;
        timer_calls.push_back("kill");
    }
    bool is_existing_folder(const PlatformPath& path) override {
        note("is_existing_folder");
        return !missing.contains(path);
    }
    std::shared_ptr<const FileSystem> file_system() override {
        note("file_system");
        return fs_;
    }
    std::shared_ptr<const FastScan> fast_scan() override {
        note("fast_scan");
        return fast;
    }
    Result<void> start_thread(const std::string& name, std::function<void()> body) override {
        note("start_thread");
        thread_names.push_back(name);
        if (refuse_threads) return Error{"The system is out of threads."};
        threads.push_back(std::move(body));
        return {};
    }
    std::chrono::steady_clock::time_point now() override {
        note("now");
        return clock;
    }
    std::uint32_t processor_count() override {
        note("processor_count");
        return processors;
    }
    std::shared_ptr<const HistoryStore> history_store() override {
        note("history_store");
        return history;
    }
    std::int64_t utc_now() override {
        note("utc_now");
        return utc;
    }
    Result<void> reveal_in_explorer(const PlatformPath& path) override {
        note("reveal_in_explorer");
        modal("reveal_in_explorer");
        revealed.push_back(path);
        return failure_of(reveal_error);
    }

    std::optional<PlatformPath> pick_folder(std::string_view title,
                                            const std::optional<PlatformPath>& start) override {
        note("pick_folder");
        modal("pick_folder");
        picker_calls.push_back({std::string(title), start});
        return picked;
    }
    Result<ui::ItemIdentity, ui::RecycleRefusal> identify_recycle_item(const ui::RecycleItem& item) override {
        note("identify_recycle_item");
        identified.push_back(item);
        if (recycle_refusal) return *recycle_refusal;
        return identity_at(item.path);
    }
    Result<void> move_item_to_recycle_bin(const ui::RecycleItem& item,
                                          const ui::ItemIdentity& confirmed) override {
        note("move_item_to_recycle_bin");
        modal("move_item_to_recycle_bin");
        recycled.push_back(item.path);
        confirmed_identities.push_back(confirmed);
        if (on_recycle) on_recycle(item.path);
        return failure_of(recycle_error);
    }
    bool item_exists(const PlatformPath& path, const ui::ItemIdentity& identity) override {
        note("item_exists");
        return !gone.contains(path) && identity == identity_at(path);
    }
    // The identity of the object at a path: one of its own for every path, unless replaced.
    ui::ItemIdentity identity_at(const PlatformPath& path) const {
        if (const auto it = replaced.find(path); it != replaced.end()) return it->second;
        return {7, std::hash<PlatformPath>{}(path)};
    }
    void open_support_page() override {
        note("open_support_page");
        ++support_pages;
    }
    std::optional<PlatformPath> environment_variable(std::string_view name) override {
        note("environment_variable");
        const auto it = env.find(std::string(name));
        if (it == env.end()) return std::nullopt;
        return it->second;
    }
    std::optional<PlatformPath> known_profile_folder() override {
        note("known_profile_folder");
        return profile_folder;
    }
    std::optional<PlatformPath> system_drive_root() override {
        note("system_drive_root");
        return system_drive;
    }
    std::uint32_t show_context_menu(std::int32_t x, std::int32_t y) override {
        note("show_context_menu");
        modal("show_context_menu");
        menus.push_back({x, y});
        if (on_menu) on_menu();
        return menu_choice;
    }
    void set_cursor(ui::CursorKind cursor) override {
        note("set_cursor");
        cursors.push_back(cursor);
    }
    bool track_mouse_leave() override {
        note("track_mouse_leave");
        ++leave_requests;
        return track_leave_ok;
    }

    void capture_mouse() override { ++captures; }
    void release_mouse() override { ++releases; }

    bool window_closed() override { return closed; }

    // Runs the body of the n-th started thread (a scan coordinator) to its end.
    void run_thread(std::size_t n) {
        auto body = std::move(threads.at(n));
        body();
    }

    FakeFileSystem& fs() { return *fs_; }

    // Every call that reached the host after the window closed (window_closed itself aside).
    void note(const char* call) {
        if (closed) after_close.emplace_back(call);
    }
    void modal(std::string_view call) {
        if (on_modal) on_modal(call);
    }

    bool closed = false;  // what window_closed answers
    std::vector<std::string> after_close;
    // Runs while a box, the picker, the menu or a shell action is "open", with the call's name.
    std::function<void(std::string_view call)> on_modal;
    std::vector<Box> errors, confirms;
    bool confirm_answer = false;
    int invalidations = 0;
    bool timer_on = false;
    std::vector<std::string> timer_calls;
    std::set<PlatformPath> missing;        // paths that are not existing folders
    std::shared_ptr<const FastScan> fast;  // what fast_scan answers (none: the listing only)
    std::vector<std::string> thread_names;
    std::vector<std::function<void()>> threads;
    bool refuse_threads = false;
    bool refuse_timer = false;  // start_poll_timer fails (and records its call)
    std::chrono::steady_clock::time_point clock{};
    std::uint32_t processors = 4;
    std::shared_ptr<const HistoryStore> history;  // none: the window keeps no history
    std::int64_t utc = 1'783'850'000;             // what utc_now answers: mid-2026
    std::vector<PlatformPath> revealed;
    std::optional<std::string> reveal_error;

    struct PickerCall {
        std::string title;
        std::optional<PlatformPath> start;
    };
    std::vector<PickerCall> picker_calls;
    std::optional<PlatformPath> picked;                 // the picker's answer
    std::vector<ui::RecycleItem> identified;            // every item asked about, in order
    std::optional<ui::RecycleRefusal> recycle_refusal;  // what identify_recycle_item answers, when set
    std::vector<ui::ItemIdentity> confirmed_identities;
    std::map<PlatformPath, ui::ItemIdentity> replaced;  // another object at the path than at first
    std::vector<PlatformPath> recycled;
    std::function<void(const PlatformPath&)> on_recycle;  // e.g. to take the item off the fake disk
    std::optional<std::string> recycle_error;
    std::set<PlatformPath> gone;  // paths item_exists denies
    int support_pages = 0;
    std::map<std::string, PlatformPath> env;
    std::optional<PlatformPath> profile_folder;
    std::optional<PlatformPath> system_drive;
    struct Point {
        std::int32_t x, y;
        friend bool operator==(const Point&, const Point&) = default;
    };
    std::vector<Point> menus;
    std::function<void()> on_menu;  // runs while the menu is "open"
    std::uint32_t menu_choice = 0;
    std::vector<ui::CursorKind> cursors;
    int leave_requests = 0;
    int captures = 0, releases = 0;  // capture_mouse and release_mouse calls
    bool track_leave_ok = true;

private:
    static Result<void> failure_of(const std::optional<std::string>& text) {
        if (text) return Error{*text};
        return {};
    }

    std::shared_ptr<FakeFileSystem> fs_;
};

}  // namespace vesk::testing
