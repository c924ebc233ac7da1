/*
 * Tests the command-line scanner from its argument parser up to the built program. The parser, the
 * JSON writer and the text report are checked on their own first, the writers on trees scanned
 * from a fake file system or filled in by hand. After that, run drives run_cli in-process with
 * string streams, which keeps output and errors apart, while run_binary starts the real executable
 * through the shell and gets both streams as one text.
 */
#include "cli/cli.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>

#include "cli/cli_options.h"
#include "cli/json_output.h"
#include "cli/posix_root_check.h"
#include "cli/text_report.h"
#include "core/scan.h"
#include "support/fake_file_system.h"
#include "temp_dir.h"

namespace vesk {
namespace {

TEST(CliOptions, ParsesTheDocumentedForms) {
    struct Case {
        std::vector<std::string> args;
        std::uint64_t threads, top;
        bool json;
        std::string folder;
    };
    // Threads stay 0 when the option is absent, which can't be confused with a choice because 0 is
    // refused as a value. For top the default is 10, and 0 is a valid choice.
    const Case cases[] = {
        {{"dir"}, 0, 10, false, "dir"},
        {{"--threads", "3", "--top", "0", "--json", "dir"}, 3, 0, true, "dir"},
        {{"--threads=64", "--top=5", "dir"}, 64, 5, false, "dir"},
        {{"dir", "--json"}, 0, 10, true, "dir"},
        {{"--", "--json"}, 0, 10, false, "--json"},  // a folder named like an option
        {{"-"}, 0, 10, false, "-"},
    };
    for (const Case& c : cases) {
        Result<CliOptions> r = parse_cli_args(c.args);
        // A refused command line has no value to read, so this must stop the test before the
        // fields are compared.
        ASSERT_TRUE(r) << c.args.back();
        EXPECT_EQ(r.value().threads, c.threads);
        EXPECT_EQ(r.value().top, c.top);
        EXPECT_EQ(r.value().json, c.json);
        EXPECT_EQ(r.value().folder, c.folder);
    }
    // Help parses without a folder, although an empty argument list is an error.
    Result<CliOptions> help = parse_cli_args({"--help"});
    ASSERT_TRUE(help);
    EXPECT_TRUE(help.value().help);
}

TEST(CliOptions, RejectsWhatItCannotUse) {
    // Messages are compared whole because the user sees them. A value that is absent and one that
    // is empty read differently: "--top" at the end just needs a number, while "--threads=" quotes
    // the empty text it was given.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "no folder given"},
        {{"a", "b"}, "only one folder can be scanned at a time"},
        {{"--threads", "0", "d"}, "--threads needs a number from 1 to 64, not \"0\""},
        {{"--threads", "65", "d"}, "--threads needs a number from 1 to 64, not \"65\""},
        {{"--threads", "4x", "d"}, "--threads needs a number from 1 to 64, not \"4x\""},
        {{"--threads=", "d"}, "--threads needs a number from 1 to 64, not \"\""},
        {{"--top", "-1", "d"}, "--top needs a number from 0 up, not \"-1\""},
        {{"d", "--top"}, "--top needs a number"},
        {{"--verbose", "d"}, "unknown option: --verbose"},
        {{"--json=1", "d"}, "unknown option: --json=1"},
    };
    for (const auto& [args, message] : cases) {
        Result<CliOptions> r = parse_cli_args(args);
        ASSERT_FALSE(r) << message;
        EXPECT_EQ(r.error().message, message);
    }
}

TEST(CliOptions, DefaultWorkersFollowTheWindowsRule) {
    // Zero gives 4 rather than the lower bound; otherwise 1 is raised to 2, 6 is kept and 64 is
    // cut to 8.
    EXPECT_EQ(default_scan_workers(0), 4u);
    EXPECT_EQ(default_scan_workers(1), 2u);
    EXPECT_EQ(default_scan_workers(6), 6u);
    EXPECT_EQ(default_scan_workers(64), 8u);
}

TEST(JsonOutput, EscapesQuotesBackslashesAndControlCharacters) {
    // The NUL case needs an explicit length, or the string would end before the NUL. Byte 7f needs
    // no escape in JSON and valid UTF-8 passes unchanged, while a byte that is not UTF-8 becomes
    // U+FFFD (ef bf bd).
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"a\nb\tc\rd\be\ff", "\"a\\nb\\tc\\rd\\be\\ff\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\""},
        {"caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x93\x81", "\"caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x93\x81\""},
        {"bad\xff", "\"bad\xef\xbf\xbd\""},
        {"/", "\"/\""},
    };
    for (const auto& [in, out] : cases) {
        std::string s;
        append_json_string(s, in);
        EXPECT_EQ(s, out);
    }
}

// Runs the scan with two workers and takes the outcome without waiting, which relies on run_scan
// having sent it before it returns.
ScanEvent scan_fake(const testing::FakeFileSystem& fs) {
    const std::atomic<bool> cancel{false};
    ScanProgress progress;
    auto [tx, rx] = make_channel<ScanEvent>();
    run_scan(fs, fs.root(), 2, cancel, progress, tx);
    return std::move(*rx.try_recv().value);
}

// The root's size is 10 + 5 + 307 = 322, but its own_size counts only top.bin. Children come
// largest first, so big (300 + 7) stands before small although the listing names small first.
TEST(JsonOutput, WritesTheTreeInChildOrder) {
    const testing::FakeFileSystem fs(R"(
        top.bin          10
        small/a          5
        big/b            300
        big/"q"/c        7
    )");
    ScanEvent e = scan_fake(fs);
    ScanTree& t = std::get<ScanEvent::Finished>(e.outcome).tree;
    // The measured time varies from run to run; a fixed one makes the whole text comparable.
    t.elapsed_ms = 42;
    EXPECT_EQ(tree_json(t, "root"),
              R"({"path":"root","size":322,"files":4,"folders":3,"unreadable":0,"elapsed_ms":42,)"
              R"("own_size":10,"file_count":1,"children":[)"
              R"({"name":"big","size":307,"own_size":300,"file_count":1,"children":[)"
              R"({"name":"\"q\"","size":7,"own_size":7,"file_count":1,"children":[]}]},)"
              R"({"name":"small","size":5,"own_size":5,"file_count":1,"children":[]}]})"
              "\n");
}

TEST(JsonOutput, HandlesAnyDepthAndSkipsBrokenIds) {
    ScanTree t;
    constexpr NodeId depth = 200'000;  // far deeper than a recursive writer's stack would allow
    t.nodes.resize(depth);
    // Links the nodes into one chain, each the only child of the one before, so the depth equals
    // the number of nodes.
    for (NodeId i = 0; i + 1 < depth; ++i) {
        t.nodes[i].children = {i + 1};
        t.nodes[i + 1].parent = i;
        t.nodes[i + 1].name = "n";
    }
    t.nodes[0].children.insert(t.nodes[0].children.begin(), depth + 5);  // out of range: skipped
    const std::string json = tree_json(t, "r");
    // One brace for each node shows that the bad id wrote no object, and equal bracket counts show
    // that each list was closed.
    EXPECT_EQ(std::count(json.begin(), json.end(), '{'), static_cast<std::ptrdiff_t>(depth));
    EXPECT_EQ(std::count(json.begin(), json.end(), '['), std::count(json.begin(), json.end(), ']'));
    EXPECT_NE(json.find("\"children\":[{\"name\":\"n\""), std::string::npos);  // no comma before the first

    ScanTree empty;
    EXPECT_EQ(tree_json(empty, "x").back(), '\n');
}

// Here a holds 5000 (4000 in x and 1000 of its own), x 4000, b and c 2000 each. A folder and its
// subfolder can both be listed, so the listed sizes may add up to more than the root's 9000.
TEST(TextReport, ListsTotalsAndTheLargestFoldersAtAnyDepth) {
    const testing::FakeFileSystem fs(R"(
        a/x/f    4000
        a/g      1000
        b/h      2000
        c/i      2000
    )");
    ScanEvent e = scan_fake(fs);
    ScanTree& t = std::get<ScanEvent::Finished>(e.outcome).tree;
    t.elapsed_ms = 1234;
    const std::vector<NodeId> top = largest_folders(t, 3);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(t.nodes[top[0]].name, "a");
    EXPECT_EQ(t.nodes[top[1]].name, "x");
    EXPECT_EQ(t.nodes[top[2]].name, "b");  // equal to c: by path
    // The root itself is not ranked, so only a, x, b and c are left to return.
    EXPECT_EQ(largest_folders(t, 100).size(), 4u);
    EXPECT_TRUE(largest_folders(t, 0).empty());

    // A KB is 1000 bytes here, 1234 ms rounds to 1.2 s, and the shares are of the root: 5000 /
    // 9000 is 55.6%.
    EXPECT_EQ(text_report(t, "root", 2),
              "Folder      root\n"
              "Size        9.00 KB (9,000 bytes)\n"
              "Files       4\n"
              "Folders     4\n"
              "Unreadable  0\n"
              "Elapsed     1.2 s\n"
              "\n"
              "Largest folders\n"
              "   5.00 KB   55.6%  root/a\n"
              "   4.00 KB   44.4%  root/a/x\n");
    EXPECT_EQ(text_report(t, "root", 0).find("Largest"), std::string::npos);
}

// What a run left behind. From run_binary, err stays empty and code is -1 if no pipe could be
// opened or the program did not exit normally.
struct CliRun {
    int code;
    std::string out, err;
};

// root_problem is the answer of the root folder check: nothing lets the scan go ahead, a text
// stops it and becomes the error message.
CliRun run(const testing::FakeFileSystem& fs, const std::vector<std::string>& args,
           std::optional<std::string> root_problem = std::nullopt) {
    const CliPlatform platform{fs, [](const std::string& a) { return PlatformPath(a); },
                               [&](const PlatformPath&) { return root_problem; }, 4};
    std::ostringstream out, err;
    const int code = run_cli(args, platform, out, err);
    return {code, out.str(), err.str()};
}

TEST(Cli, ExitCodesAndMessages) {
    const testing::FakeFileSystem fs("a/f 100\n");
    const CliRun ok = run(fs, {"root"});
    EXPECT_EQ(ok.code, EXIT_SCANNED);
    EXPECT_NE(ok.out.find("Files       1\n"), std::string::npos);
    EXPECT_TRUE(ok.err.empty());

    const CliRun json = run(fs, {"--json", "--threads", "1", "root"});
    EXPECT_EQ(json.code, EXIT_SCANNED);
    // Finding the text at position 0 makes this a test of the beginning only; the elapsed time
    // further on varies.
    EXPECT_EQ(json.out.rfind("{\"path\":\"root\",\"size\":100,", 0), 0u);

    const CliRun usage = run(fs, {"--top", "x", "root"});
    EXPECT_EQ(usage.code, EXIT_USAGE);
    EXPECT_EQ(usage.err.rfind("vesk-cli: --top needs a number from 0 up, not \"x\"\nUsage: ", 0), 0u);
    EXPECT_TRUE(usage.out.empty());

    // Usage that was asked for goes to the output with the success code; after a wrong argument it
    // goes to the errors.
    const CliRun help = run(fs, {"--help"});
    EXPECT_EQ(help.code, EXIT_SCANNED);
    EXPECT_EQ(help.out, CLI_USAGE);

    const CliRun missing = run(fs, {"root"}, "no such folder: root");
    EXPECT_EQ(missing.code, EXIT_SCAN_FAILED);
    EXPECT_EQ(missing.err, "vesk-cli: no such folder: root\n");
    EXPECT_TRUE(missing.out.empty());

    // The root check passes this time and listing the root fails, so the message comes from the
    // scan itself.
    const testing::FakeFileSystem denied("/ !fail Access is denied.\n");
    const CliRun failed = run(denied, {"root"});
    EXPECT_EQ(failed.code, EXIT_SCAN_FAILED);
    EXPECT_EQ(failed.err, "vesk-cli: can't scan root: Access is denied.\n");
}

TEST(PosixRootCheck, TellsAMissingPathAndAFileFromAFolder) {
    testing::TempDir d;
    d.write("file", 1);
    d.symlink(d.path(), "link");
    EXPECT_EQ(posix_root_problem(d.path()), std::nullopt);
    EXPECT_EQ(posix_root_problem(d / "link"), std::nullopt);  // a link to a folder is followed at the root
    EXPECT_EQ(posix_root_problem(d / "gone"), "no such folder: " + d / "gone");
    EXPECT_EQ(posix_root_problem(""), "no such folder: ");
    EXPECT_EQ(posix_root_problem(d / "file"), "not a folder: " + d / "file");
    // Something below a plain file can't exist, so the path is reported as missing, not as "not a
    // folder".
    EXPECT_EQ(posix_root_problem(d / "file/x"), "no such folder: " + d / "file/x");
}

// The real program, end to end: exit status and where the words go.
CliRun run_binary(const std::string& args) {
    // popen reads one stream only, so standard error is folded into it. The shell parses the
    // command, which is why callers put paths in single quotes.
    const std::string cmd = std::string(VESK_CLI_PATH) + " " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return {-1, {}, {}};
    std::string out;
    char buf[4096];
    // Reads to the end before closing: a program still writing to a closed pipe could be ended by
    // a signal, and its exit status would be lost.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = ::pclose(p);
    // pclose gives a wait status, not an exit code; WEXITSTATUS has a meaning only when WIFEXITED
    // holds.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, {}};
}

TEST(CliProgram, ScansARealTreeWithALoopAndRefusesFilesAndMissingPaths) {
    testing::TempDir d;
    d.write("a/b/data", 9000);
    d.symlink("..", "a/b/up");  // a loop, never followed
    d.write("plain", 10);
    const CliRun ok = run_binary("--json '" + d.path() + "'");
    EXPECT_EQ(ok.code, 0);
    // The three files are data, plain and the link up, which counts as a file; the folders are a
    // and b, without the root.
    EXPECT_NE(ok.out.find("\"files\":3,\"folders\":2,"), std::string::npos) << ok.out;

    // The / operator binds tighter than +, so the path is joined before the quotes go around it.
    const CliRun file = run_binary("'" + d / "plain" + "'");
    EXPECT_EQ(file.code, 1);
    EXPECT_EQ(file.out, "vesk-cli: not a folder: " + d / "plain" + "\n");

    const CliRun missing = run_binary("'" + d / "nope" + "'");
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "vesk-cli: no such folder: " + d / "nope" + "\n");

    EXPECT_EQ(run_binary("--threads 0 x").code, 2);
}

}  // namespace
}  // namespace vesk
