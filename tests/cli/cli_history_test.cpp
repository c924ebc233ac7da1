// vesk-cli and the history of scans: --changes, --no-history and the change of every folder in --json.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"
#include "cli/cli_options.h"
#include "core/history/history_store.h"
#include "support/fake_file_system.h"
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
    const CliPlatform platform{fs, [](const std::string& a) { return PlatformPath(a); },
                               [](const PlatformPath&) -> Result<void> { return {}; }, 2, nullptr, history.platform()};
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
    EXPECT_EQ(run(second, history, {"--no-history", "--json", "root"}).out.find("\"change\""), std::string::npos);
    const CliRun json = run(second, history, {"--json", "root"});
    EXPECT_NE(json.out.find("\"file_count\":0,\"change\":535,\"children\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("{\"name\":\"a\",\"size\":1000,\"own_size\":100,\"file_count\":1,\"change\":900,"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("{\"name\":\"more\",\"size\":900,\"own_size\":900,\"file_count\":1,\"change\":\"new\","),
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
    { std::FILE* f = std::fopen(blocked.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    const CliPlatform platform{fs, [](const std::string& a) { return PlatformPath(a); },
                               [](const PlatformPath&) -> Result<void> { return {}; }, 2, nullptr,
                               PlatformPath(blocked)};
    std::ostringstream out, err;
    EXPECT_EQ(run_cli({"root"}, platform, out, err), EXIT_SCANNED);
    EXPECT_EQ(err.str().rfind("vesk-cli: the scan was not recorded in the history: ", 0), 0u) << err.str();
    EXPECT_NE(out.str().find("Files       1\n"), std::string::npos);
}

}  // namespace
}  // namespace vesk::cli
