// vesk-cli and the history of scans: --changes, --no-history and the change of every folder in --json.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "cli/cli.h"
#include "cli/cli_options.h"
#include "cli/posix_history_root.h"
#include "core/history/history_store.h"
#include "core/scan.h"
#include "platform_posix/temp_dir.h"
#include "support/fake_file_system.h"
#include "support/scan_once.h"
#include "support/temp_folder.h"

namespace vesk::cli {
namespace {

using testing::FakeFileSystem;
using testing::TempFolder;

struct CliRun {
    int code;
    std::string out, err;
};

CliRun run(const FileSystem& fs, const TempFolder& history, const std::vector<std::string>& args) {
    const CliPlatform platform{fs,
                               [](const std::string& a) { return PlatformPath(a); },
                               [](const PlatformPath&) -> Result<void> { return {}; },
                               2,
                               nullptr,
                               history.platform()};
    std::ostringstream out, err;
    const int code = run_cli(args, platform, out, err);
    return {code, out.str(), err.str()};
}

TEST(CliHistory, OptionsParse) {
    const Result<CliOptions> r = parse_cli_args({"--changes", "d"});
    ASSERT_TRUE(r);
    EXPECT_EQ(r.value().output, Output::Changes);
    const Result<CliOptions> no_history = parse_cli_args({"--no-history", "d"});
    ASSERT_TRUE(no_history);
    EXPECT_TRUE(no_history.value().no_history);
    EXPECT_EQ(parse_cli_args({"d"}).value().output, Output::Text);
    EXPECT_NE(std::string_view(CLI_USAGE).find("--no-history"), std::string_view::npos);
}

TEST(CliHistory, ChangesAndJsonCompareWithThePreviousScanAndRecordTheNewOne) {
    TempFolder history;
    const FakeFileSystem first("a/x 100\nb/y 500\ngone/z 70\n");
    const FakeFileSystem second("a/x 100\na/more/w 900\nb/y 200\nfresh/v 5\n");

    const CliRun none = run(first, history, {"--changes", "root"});
    EXPECT_EQ(none.code, EXIT_SCANNED);
    EXPECT_EQ(none.out, "Folder      root\nNo previous scan of this folder to compare with.\n");
    // --no-history neither reads nor records: the next run still compares with the first scan.
    EXPECT_EQ(run(second, history, {"--no-history", "--json", "root"}).out.find("\"change\""),
              std::string::npos);
    const CliRun json = run(second, history, {"--json", "root"});
    EXPECT_NE(json.out.find("\"file_count\":0,\"change\":535,\"children\""), std::string::npos) << json.out;
    EXPECT_NE(
        json.out.find("{\"name\":\"a\",\"size\":1000,\"own_size\":100,\"file_count\":1,\"change\":900,"),
        std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find(
                  "{\"name\":\"more\",\"size\":900,\"own_size\":900,\"file_count\":1,\"change\":\"new\","),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"name\":\"b\",\"size\":200,\"own_size\":200,\"file_count\":1,\"change\":-300,"),
              std::string::npos)
        << json.out;

    // Recorded too: compared with the --json run, nothing changed.
    const CliRun again = run(second, history, {"--changes", "root"});
    EXPECT_NE(again.out.find("Change      0 bytes since "), std::string::npos) << again.out;
    EXPECT_EQ(again.out.find("Largest growth"), std::string::npos) << again.out;

    // The largest growth first; a new folder grew by its size, equal growth goes by the tree's order.
    TempFolder once;
    (void)run(first, once, {"--top", "0", "root"});
    const CliRun changes = run(second, once, {"--changes", "--top", "2", "root"});
    EXPECT_EQ(changes.code, EXIT_SCANNED);
    EXPECT_TRUE(changes.err.empty()) << changes.err;
    EXPECT_EQ(changes.out.rfind("Folder      root\nChange      +535 bytes since ", 0), 0u) << changes.out;
    const std::string list = "\nLargest growth\n  +900 bytes  root/a\n         new  root/a/more\n";
    ASSERT_GE(changes.out.size(), list.size());
    EXPECT_EQ(changes.out.substr(changes.out.size() - list.size()), list) << changes.out;

    // The store holds the newest scan of the root, as the window would read it.
    const HistoryStore store(history.platform());
    ASSERT_TRUE(store.latest(PlatformPath("root")));
    EXPECT_EQ(store.latest(PlatformPath("root"))->folders.size(), 5u);
}

TEST(CliHistory, AStoreThatCannotBeWrittenIsToldAndTheScanStillSucceeds) {
    TempFolder dir;
    const FakeFileSystem fs("a/x 1\n");
    const std::string blocked = (dir.path() / "blocked").string();
    {
        std::FILE* f = std::fopen(blocked.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    const CliPlatform platform{fs,
                               [](const std::string& a) { return PlatformPath(a); },
                               [](const PlatformPath&) -> Result<void> { return {}; },
                               2,
                               nullptr,
                               PlatformPath(blocked)};
    std::ostringstream out, err;
    EXPECT_EQ(run_cli({"root"}, platform, out, err), EXIT_SCANNED);
    EXPECT_EQ(err.str().rfind("vesk-cli: the scan was not recorded in the history: ", 0), 0u) << err.str();
    EXPECT_NE(out.str().find("Files       1\n"), std::string::npos);
}

TEST(CliHistory, APreviousScanDatedLaterThanNowSaysSo) {
    TempFolder history;
    const FakeFileSystem fs("a/x 100\n");
    // The previous scan was recorded a day ahead of the clock, as when the clock has been set back since.
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    ScanTree before = testing::scan_once(fs, PlatformPath("root"));
    before.nodes[0].size -= 40;
    ASSERT_TRUE(
        HistoryStore(history.platform()).record(TreeSource(before, PlatformPath("root"), now + 86'400)).ok());
    const CliRun r = run(fs, history, {"--changes", "root"});
    EXPECT_EQ(r.code, EXIT_SCANNED);
    EXPECT_EQ(r.out, "Folder      root\nChange      +40 bytes since a scan dated later than now\n") << r.out;
}

TEST(CliHistory, AStoreOfThePreviousFormatIsNoHistoryAndTheRunRecordsAnew) {
    TempFolder history;
    const FakeFileSystem fs("a/x 100\n");
    {
        // The one file per root of the format before, its index claiming a block of 4 GiB.
        std::ofstream old(history.path() / (history_file_prefix(PlatformPath("root")) + ".vhist"),
                          std::ios::binary);
        old << "VESKHIST" << std::string("\x01\0\0\0\x01\0\0\0\x01\0\0\0", 12) << std::string(300, '\xff');
    }
    const CliRun first = run(fs, history, {"--changes", "root"});
    EXPECT_EQ(first.code, EXIT_SCANNED);
    EXPECT_EQ(first.out, "Folder      root\nNo previous scan of this folder to compare with.\n");
    EXPECT_TRUE(first.err.empty()) << first.err;
    const CliRun second = run(fs, history, {"--changes", "root"});
    EXPECT_NE(second.out.find("Change      0 bytes since "), std::string::npos) << second.out;
}

// The real program, end to end, in a folder of its own: the root as it was given on the command line
// ("." in two folders, a link to one of them, another spelling of it) keyed as the folder it names.
TEST(CliHistoryProgram, RelativeRootsAndLinksAreKeyedByTheFolderTheyName) {
    testing::TempDir d;
    d.write("a/data", 9000);
    d.write("b/data", 5000);
    d.write("b/more/data", 7000);
    d.symlink("a", "link");
    testing::TempDir state;
    const auto changes = [&](const std::string& cwd, const std::string& folder) {
        const std::string cmd = "cd '" + cwd + "' && XDG_STATE_HOME='" + state.path() + "' " + VESK_CLI_PATH +
                                " --changes '" + folder + "' 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        std::string out;
        if (!p) return out;
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        const int status = ::pclose(p);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            out += "[exit status " + std::to_string(status) + "]";
        // What follows "Change" up to "since": the root's change.
        const std::size_t at = out.find("Change      ");
        if (at == std::string::npos) return out;
        return out.substr(at, out.find(" since ", at) - at);
    };
    const std::string none = "Folder      .\nNo previous scan of this folder to compare with.\n";
    EXPECT_EQ(changes(d / "a", "."), none);
    EXPECT_EQ(changes(d / "b", "."), none);  // another folder, another history
    EXPECT_EQ(changes(d / "a", "."), "Change      0 bytes");
    EXPECT_EQ(changes(d / "b", "."), "Change      0 bytes");
    // A link to a, a's path spelt another way, and a's path from elsewhere: all a.
    d.write("a/grown", 4096);
    EXPECT_EQ(changes(d.path(), "link").rfind("Change      +", 0), 0u);
    EXPECT_EQ(changes(d / "b", "../a/./"), "Change      0 bytes");
    EXPECT_EQ(changes("/", d / "a"), "Change      0 bytes");

    EXPECT_EQ(posix_history_root("."), std::optional<PlatformPath>(std::filesystem::current_path().native()));
    EXPECT_EQ(posix_history_root(d / "link"), posix_history_root(d / "a"));
    EXPECT_EQ(posix_history_root(d / "gone"), std::nullopt);
    EXPECT_EQ(posix_history_root(""), std::nullopt);
}

}  // namespace
}  // namespace vesk::cli
