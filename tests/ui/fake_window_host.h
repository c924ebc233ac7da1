#pragma once
// A WindowHost for tests: records every effect, answers from fixtures, never blocks. Threads are not
// started: their bodies are kept so a test runs them when it wants, which makes scan timing exact.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/fake_file_system.h"
#include "ui/window_host.h"

namespace vesk::testing {

class FakeWindowHost : public WindowHost {
public:
    explicit FakeWindowHost(std::shared_ptr<FakeFileSystem> fs = std::make_shared<FakeFileSystem>()) : fs_(std::move(fs)) {}

    struct Box {
        std::string caption, text;
        friend bool operator==(const Box&, const Box&) = default;
    };

    void show_error(std::string_view caption, std::string_view text) override {
        errors.push_back({std::string(caption), std::string(text)});
    }
    bool confirm(std::string_view caption, std::string_view text) override {
        confirms.push_back({std::string(caption), std::string(text)});
        return confirm_answer;
    }
    void invalidate() override { ++invalidations; }
    void start_poll_timer() override {
        timer_on = true;
        timer_calls.push_back("start");
    }
    void kill_poll_timer() override {
        timer_on = false;
        timer_calls.push_back("kill");
    }
    bool is_existing_folder(const PlatformPath& path) override { return !missing.contains(path); }
    std::shared_ptr<const FileSystem> file_system() override { return fs_; }
    std::optional<std::string> start_thread(const std::string& name, std::function<void()> body) override {
        thread_names.push_back(name);
        if (refuse_threads) return "The system is out of threads.";
        threads.push_back(std::move(body));
        return std::nullopt;
    }
    std::chrono::steady_clock::time_point now() override { return clock; }
    std::uint32_t processor_count() override { return processors; }
    std::optional<std::string> reveal_in_explorer(const PlatformPath& path) override {
        revealed.push_back(path);
        return reveal_error;
    }

    // Runs the body of the n-th started thread (a scan coordinator) to its end.
    void run_thread(std::size_t n) {
        auto body = std::move(threads.at(n));
        body();
    }

    FakeFileSystem& fs() { return *fs_; }

    std::vector<Box> errors, confirms;
    bool confirm_answer = false;
    int invalidations = 0;
    bool timer_on = false;
    std::vector<std::string> timer_calls;
    std::set<PlatformPath> missing;  // paths that are not existing folders
    std::vector<std::string> thread_names;
    std::vector<std::function<void()>> threads;
    bool refuse_threads = false;
    std::chrono::steady_clock::time_point clock{};
    std::uint32_t processors = 4;
    std::vector<PlatformPath> revealed;
    std::optional<std::string> reveal_error;

private:
    std::shared_ptr<FakeFileSystem> fs_;
};

}  // namespace vesk::testing
