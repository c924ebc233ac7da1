#include "cli/cli.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <utility>

#include "cli/chunked_writer.h"
#include "cli/cli_options.h"
#include "cli/csv_output.h"
#include "cli/escape.h"
#include "cli/json_output.h"
#include "cli/posix_root_check.h"
#include "cli/text_report.h"
#include "core/scan.h"
#include "platform_posix/temp_dir.h"
#include "support/failure_text.h"
#include "support/fake_fast_scan.h"
#include "support/fake_file_system.h"
#include "support/unescaped_name.h"
#include "tree_writers.h"
#include "version.h"

namespace vesk::cli {

namespace {

using namespace testing_support;

// The programs these tests start keep their history of scans in a folder of the test's own.
struct PrivateStateHome {
    // A member is built before the constructor's body runs, so the path exists when setenv copies
    // it into the environment. The final 1 replaces a value the caller's environment may already
    // hold.
    testing::TempDir dir;
    PrivateStateHome() { ::setenv("XDG_STATE_HOME", dir.path().c_str(), 1); }
};

// Built at namespace scope, so the variable is set before this file's tests run and no test has to
// ask for it.
const PrivateStateHome private_state_home;

// A code of -1 marks a command that could not be started or did not exit normally. err stays empty
// for commands run through the shell.
struct CliRun {
    int code;
    std::string out, err;
};

// root_problem makes the root check fail with that text, which plays a missing folder without a
// disk; left out, any root is accepted. crossing and fast are null by default, like a platform
// that offers neither, and the tests for "not available on this system" rely on that.
CliRun run(const testing::FakeFileSystem& fs, const std::vector<std::string>& args,
           std::optional<std::string> root_problem = std::nullopt, const FileSystem* crossing = nullptr,
           const FastScan* fast = nullptr) {
    // check_root holds root_problem by reference, which works because platform lives no longer
    // than this call.
    const CliPlatform platform{
        .fs = fs,
        .path_from_arg = [](const std::string& a) { return PlatformPath(a); },
        .check_root = [&](const PlatformPath&) -> Result<void> {
            if (root_problem) return Error{*root_problem};
            return {};
        },
        .processors = 4,
        .fs_crossing_mounts = crossing,
        .fast_scan = fast,
    };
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
    // rfind from position 0 can match only at the very start, so this is a test for a prefix. The
    // checks of usage errors use it the same way.
    EXPECT_EQ(json.out.rfind("{\"path\":\"root\",\"size\":100,", 0), 0u);

    // A usage error writes its message and then the usage text to the error stream and leaves out
    // empty, so a reader of the output gets nothing that looks like a result. --help below sends
    // the same usage text to out and counts as success.
    const CliRun usage = run(fs, {"--top", "x", "root"});
    EXPECT_EQ(usage.code, EXIT_USAGE);
    EXPECT_EQ(usage.err.rfind("vesk-cli: --top needs a number from 0 up, not \"x\"\nUsage: ", 0), 0u);
    EXPECT_TRUE(usage.out.empty());

    const CliRun help = run(fs, {"--help"});
    EXPECT_EQ(help.code, EXIT_SCANNED);
    EXPECT_EQ(help.out, CLI_USAGE);
    EXPECT_TRUE(help.err.empty());

    const CliRun version = run(fs, {"--version"});
    EXPECT_EQ(version.code, EXIT_SCANNED);
    EXPECT_EQ(version.out, std::string("vesk-cli ") + VESK_VERSION + "\n");

    const CliRun none = run(fs, {});
    EXPECT_EQ(none.code, EXIT_USAGE);
    EXPECT_EQ(none.err, std::string("vesk-cli: no folder given\n") + CLI_USAGE);
    EXPECT_TRUE(none.out.empty());

    const CliRun csv = run(fs, {"--csv", "root"});
    EXPECT_EQ(csv.code, EXIT_SCANNED);
    // root holds no file directly, so its own_size is 0 while its size takes in the 100 bytes of
    // root/a. Its folder count is 1 because a folder doesn't count itself.
    EXPECT_EQ(csv.out,
              "path,size,own_size,files,folders,unreadable\r\nroot,100,0,1,1,0\r\nroot/a,100,100,1,0,0\r\n");

    // Folders that could not be read leave the scan standing: exit 0, their count beside the result.
    const testing::FakeFileSystem partial("a/f 100\nlocked/ !fail Access is denied.\nshut/ !fail No.\n");
    for (const char* format : {"--csv", "--json", "--top=1"}) {
        const CliRun r = run(partial, {format, "root"});
        EXPECT_EQ(r.code, EXIT_SCANNED) << format;
        EXPECT_EQ(r.err, "vesk-cli: 2 folders could not be read; what they hold is not counted\n") << format;
        EXPECT_FALSE(r.out.empty()) << format;
    }
    // One folder has its own wording, "it holds" in place of "they hold", so the singular is
    // checked apart from the plural above.
    const testing::FakeFileSystem one("locked/ !fail Access is denied.\n");
    EXPECT_EQ(run(one, {"root"}).err, "vesk-cli: 1 folder could not be read; what it holds is not counted\n");

    const CliRun missing = run(fs, {"root"}, "no such folder: root");
    EXPECT_EQ(missing.code, EXIT_SCAN_FAILED);
    EXPECT_EQ(missing.err, "vesk-cli: no such folder: root\n");
    EXPECT_TRUE(missing.out.empty());

    // With the root itself unreadable the run fails, where an unreadable folder further down only
    // adds to a count.
    const testing::FakeFileSystem denied("/ !fail Access is denied.\n");
    const CliRun failed = run(denied, {"root"});
    EXPECT_EQ(failed.code, EXIT_SCAN_FAILED);
    EXPECT_EQ(failed.err, "vesk-cli: can't scan root: Access is denied.\n");

    // Arguments and folder names reach the terminal's error lines escaped, like the report.
    const CliRun odd = run(fs, {"ro\x1b]0;x\aot"}, "no such folder: ro\x1b]0;x\aot");
    EXPECT_EQ(odd.err, "vesk-cli: no such folder: ro\\u001b]0;x\\u0007ot\n");
    const CliRun odd_usage = run(fs, {"--top", "\x1b[2J", "root"});
    EXPECT_EQ(odd_usage.err.rfind("vesk-cli: --top needs a number from 0 up, not \"\\u001b[2J\"\nUsage: ", 0),
              0u);
}

// Every output names the folders that could not be read: the report the first ten, JSON and CSV all.
TEST(Cli, UnreadableFoldersAreNamedInEveryFormat) {
    std::string description = "ok/f 100\n";
    // Pads to two digits so that order by name is order by number: locked02 sorts before locked10,
    // where locked2 would sort after it.
    const auto name = [](int i) { return "locked" + std::string(i < 10 ? "0" : "") + std::to_string(i); };
    // Counts from 11 down to 0, so the ascending order expected below can't simply be the order in
    // which the folders were described.
    for (int i = 12; i-- > 0;) description += name(i) + "/ !fail Access is denied.\n";
    const testing::FakeFileSystem fs(description);

    const CliRun text = run(fs, {"--top", "1", "root"});
    EXPECT_EQ(text.code, EXIT_SCANNED);
    // The text the report must end with: ten names, then the 12 - 10 = 2 left over as a number.
    std::string tail = "\nUnreadable folders\n";
    for (int i = 0; i < 10; ++i) tail += "  root/" + name(i) + "\n";
    tail += "  and 2 more\n";
    EXPECT_NE(text.out.find("Unreadable  12\n"), std::string::npos) << text.out;
    // Checked first because the subtraction on the next line would wrap round for a shorter report
    // and make substr throw.
    ASSERT_GE(text.out.size(), tail.size());
    EXPECT_EQ(text.out.substr(text.out.size() - tail.size()), tail) << text.out;

    const CliRun json = run(fs, {"--json", "root"});
    EXPECT_EQ(json.code, EXIT_SCANNED);
    // Builds the whole array as one string, closed by the field that follows it, so a missing,
    // extra or misplaced folder breaks the match.
    std::string listed = "\"unreadable\":12,\"unreadable_folders\":[";
    for (int i = 0; i < 12; ++i) listed += (i ? ",\"root/" : "\"root/") + name(i) + "\"";
    EXPECT_NE(json.out.find(listed + "],\"elapsed_ms\":"), std::string::npos) << json.out;

    const CliRun csv = run(fs, {"--csv", "root"});
    EXPECT_EQ(csv.code, EXIT_SCANNED);
    // The 13 folders are the twelve locked ones and ok. The last column is 0 for root although
    // folders below it are unreadable: it speaks of the record's own folder, and each locked one
    // carries its own 1.
    EXPECT_EQ(csv.out.rfind("path,size,own_size,files,folders,unreadable\r\nroot,100,0,1,13,0\r\n", 0), 0u)
        << csv.out;
    EXPECT_NE(csv.out.find("\r\nroot/ok,100,100,1,0,0\r\n"), std::string::npos) << csv.out;
    for (int i = 0; i < 12; ++i)
        EXPECT_NE(csv.out.find("\r\nroot/" + name(i) + ",0,0,0,0,1\r\n"), std::string::npos) << name(i);
}

// Options that would undo what another asks for are refused, the two named, as any bad argument.
TEST(Cli, OptionsThatClashAreRefusedNamingBoth) {
    // The names in the message keep a fixed order whichever way the options were typed, as the
    // first two rows show. The last row needs all three options to clash: --csv with --types alone
    // is accepted further down, but one table can't hold both lists.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--changes", "--json", "root"}, "--changes and --json"},
        {{"--json", "--changes", "root"}, "--changes and --json"},
        {{"--changes", "--csv", "root"}, "--changes and --csv"},
        {{"--changes", "--no-history", "root"}, "--changes and --no-history"},
        {{"--no-history", "root", "--changes"}, "--changes and --no-history"},
        {{"--ntfs-image", "img", "--changes"}, "--ntfs-image and --changes"},
        {{"--ntfs-image", "img", "--source", "list"}, "--ntfs-image and --source"},
        {{"--source=auto", "--ntfs-image", "img", "dir"}, "--ntfs-image and --source"},
        {{"--ntfs-image", "img", "--cross-mounts", "dir"}, "--ntfs-image and --cross-mounts"},
        {{"--json", "--csv", "root"}, "--json and --csv"},
        {{"--csv", "--changes", "--json", "root"}, "--json and --csv"},  // the first clash is named
        {{"--changes", "--largest", "5", "root"}, "--changes and --largest"},
        {{"--types", "--changes", "root"}, "--changes and --types"},
        {{"--csv", "--types", "--largest=3", "root"}, "--csv, --largest and --types"},
    };
    for (const auto& [args, clash] : refused) {
        SCOPED_TRACE(clash);
        // Both listings are handed over, so --cross-mounts can't be refused just for lack of one.
        // Zero reads on the two together show that the clash is found before any folder is listed.
        const testing::FakeFileSystem fs("a/f 100\n"), crossing("a/f 100\n");
        const CliRun r = run(fs, args, std::nullopt, &crossing);
        EXPECT_EQ(r.code, EXIT_USAGE);
        EXPECT_EQ(r.err, "vesk-cli: " + clash + " can't be used together\n" + CLI_USAGE);
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(fs.reads() + crossing.reads(), 0u);
    }
    // What goes together: each says something the other does not undo.
    const std::vector<std::string> accepted[] = {
        {"--json", "--no-history", "root"},
        {"--csv", "--no-history", "root"},
        {"--changes", "--cross-mounts", "root"},
        {"--changes", "--source", "list", "root"},
        {"--changes", "--top", "3", "root"},
        {"--ntfs-image", "img", "--no-history"},
        {"--ntfs-image", "img", "--json", "dir"},
        {"--ntfs-image", "img", "--csv", "--threads", "2"},
        {"--json", "--largest", "3", "--types", "root"},
        {"--csv", "--types", "root"},
        {"--largest=1000", "--types", "root"},
    };
    // These are parsed and not run, so img need not exist. The failure text reads args[1], so a
    // row needs at least two arguments.
    for (const auto& args : accepted) {
        Result<CliOptions> r = parse_cli_args(args);
        EXPECT_TRUE(r) << args.front() << " " << args[1] << ": " << (r ? "" : r.error().message);
    }
}

TEST(Cli, CrossMountsScansWithTheListingThatEntersMountPoints) {
    // One tree seen two ways: fs names mounted/ but marks it as not to be entered, while crossing
    // shows the file inside. The number of files therefore tells which listing was used, 1 for fs
    // and 2 for crossing.
    const testing::FakeFileSystem fs("a/f 100\nmounted/ !nodescend\n");
    const testing::FakeFileSystem crossing("a/f 100\nmounted/g 50\n");
    // The crossing listing is on offer here too, but without the option it must stay unused.
    EXPECT_NE(run(fs, {"root"}, std::nullopt, &crossing).out.find("Files       1\n"), std::string::npos);
    const CliRun crossed = run(fs, {"--cross-mounts", "root"}, std::nullopt, &crossing);
    EXPECT_EQ(crossed.code, EXIT_SCANNED);
    EXPECT_NE(crossed.out.find("Files       2\n"), std::string::npos) << crossed.out;

    // With no such listing the option is refused. Falling back to the plain one would leave
    // mounted folders out without a word.
    const CliRun unavailable = run(fs, {"--cross-mounts", "root"});
    EXPECT_EQ(unavailable.code, EXIT_USAGE);
    EXPECT_EQ(unavailable.err.rfind("vesk-cli: --cross-mounts is not available on this system\nUsage: ", 0),
              0u);
    EXPECT_TRUE(unavailable.out.empty());
}

TEST(Cli, SourceChoosesWhereTheTreeComesFrom) {
    using Answer = testing::FakeFastScan::Answer;
    const testing::FakeFileSystem fs("a/f 100\n");
    // listed tells whether the ordinary listing was read and fast_asked whether the fast scan was
    // called. Together they show the route taken, which the exit code can't.
    struct Case {
        std::vector<std::string> args;
        Answer answer;
        int code;
        const char* out_has;  // in the report
        std::string err;
        bool listed, fast_asked;
    };
    const std::string reason = "can't open the volume N: for reading: Access denied.";
    // The two sources hold different trees, so 3 files can only come from the fast scan and 1 only
    // from the listing. With auto, also the default, the fast scan is asked first and the listing
    // steps in silently when it is unavailable. With mft the reason is reported and the run fails
    // without touching the listing. With list the fast scan isn't asked.
    const Case cases[] = {
        {{"root"}, Answer::Tree, EXIT_SCANNED, "Files       3\n", "", false, true},
        {{"--source", "auto", "root"}, Answer::Unavailable, EXIT_SCANNED, "Files       1\n", "", true, true},
        {{"--source", "mft", "root"}, Answer::Tree, EXIT_SCANNED, "Files       3\n", "", false, true},
        {{"--source", "mft", "root"},
         Answer::Unavailable,
         EXIT_SCAN_FAILED,
         "",
         "vesk-cli: can't scan root: " + reason + "\n",
         false,
         true},
        {{"--source", "list", "root"}, Answer::Tree, EXIT_SCANNED, "Files       1\n", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back() +
                     (c.answer == Answer::Tree ? ", a tree" : ", unavailable"));
        // A fresh disk and fast scan for each row, so that reads() and calls() speak of this run
        // alone.
        const testing::FakeFileSystem disk("a/f 100\n");
        testing::FakeFastScan fast;
        fast.answer = c.answer;
        fast.reason = reason;
        fast.tree = testing::small_fast_tree();
        const CliRun r = run(disk, c.args, std::nullopt, nullptr, &fast);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.out.find(c.out_has), std::string::npos) << r.out;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(disk.reads() > 0, c.listed);
        EXPECT_EQ(fast.calls().size(), c.fast_asked ? 1u : 0u);
    }
    // Where there is no MFT scan at all (here), asking for it is a mistake in the arguments.
    const CliRun none = run(fs, {"--source", "mft", "root"});
    EXPECT_EQ(none.code, EXIT_USAGE);
    EXPECT_EQ(none.err.rfind("vesk-cli: --source mft is not available on this system\nUsage: ", 0), 0u);
    // auto only prefers the fast scan, so a platform without one is no error for it.
    EXPECT_EQ(run(fs, {"--source", "auto", "root"}).code, EXIT_SCANNED);
}

// A shell command's exit status and its output, both streams together.
CliRun run_command(const std::string& command) {
    // The redirection binds to the last command in the string. The mount test passes its long
    // chain as one sh -c argument, so there it covers the whole chain.
    const std::string cmd = command + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return {-1, {}, {}};
    std::string out;
    char buf[4096];
    // Reads until fread returns 0, and only then calls pclose: closing the pipe earlier could cut
    // off a program that is still writing. append takes a length, so zero bytes in the output are
    // kept.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = ::pclose(p);
    // pclose returns a wait status, not the exit code, so the code has to be unpacked. An end by
    // signal has no exit code and becomes -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, {}};
}

// The real program, end to end: exit status and where the words go.
CliRun run_binary(const std::string& args) {
    // args is read by the shell as text, which is why callers put paths in single quotes.
    return run_command(std::string(VESK_CLI_PATH) + " " + args);
}

TEST(CliProgram, ScansARealTreeWithALoopAndRefusesFilesAndMissingPaths) {
    testing::TempDir d;
    d.write("a/b/data", 9000);
    d.symlink("..", "a/b/up");  // a loop, never followed
    d.write("plain", 10);
    const CliRun ok = run_binary("--json '" + d.path() + "'");
    EXPECT_EQ(ok.code, 0);
    // The three files are data, plain and the link up, which counts as a file itself. The two
    // folders are a and a/b; the root is left out.
    EXPECT_NE(ok.out.find("\"files\":3,\"folders\":2,"), std::string::npos) << ok.out;

    const CliRun file = run_binary("'" + d / "plain" + "'");
    // Exit codes are written as plain numbers in these tests, as a script would see them, so a
    // change to the constants' values shows up here.
    EXPECT_EQ(file.code, 1);
    EXPECT_EQ(file.out, "vesk-cli: not a folder: " + d / "plain" + "\n");

    const CliRun missing = run_binary("'" + d / "nope" + "'");
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "vesk-cli: no such folder: " + d / "nope" + "\n");

    // The bad argument is met before the folder matters: a missing x alone would give 1, not 2.
    EXPECT_EQ(run_binary("--threads 0 x").code, 2);
}

TEST(CliProgram, FolderNamesCannotReachTheTerminalAsControls) {
    testing::TempDir d;
    d.write("\x1b[2J\x1b]0;owned\x07/data", 9000);
    d.write("two\nlines/data", 5000);
    const CliRun r = run_binary("'" + d.path() + "'");
    EXPECT_EQ(r.code, 0);
    // Streams are merged, so this covers error lines as well. The two checks after it make sure
    // the names are still shown, only spelled out.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("/\\u001b[2J\\u001b]0;owned\\u0007\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("/two\\nlines\n"), std::string::npos) << r.out;
}

// Names on a real disk that printed alike print apart, in the report and in the CSV, and each
// reads back as the folder's own path.
TEST(CliProgram, NamesThatPrintedAlikePrintApart) {
    testing::TempDir d;
    // Three kinds of lookalikes: a real line break against a backslash and an n; two bytes that
    // are not UTF-8 against U+FFFD, the character often shown in their place; and a right-to-left
    // override, which can make gnp.exe look like exe.png.
    const std::string names[] = {"two\nlines", "two\\nlines",        "bad\xffutf",
                                 "bad\xfeutf", "bad\xef\xbf\xbdutf", "\u202egnp.exe"};
    for (const std::string& name : names) d.write(name + "/data", 5000);
    // 6 is the number of names, so none of the equally filled folders can drop off the list.
    const CliRun text = run_binary("--top 6 '" + d.path() + "'");
    EXPECT_EQ(text.code, 0) << text.out;
    const CliRun csv = run_binary("--csv '" + d.path() + "'");
    EXPECT_EQ(csv.code, 0) << csv.out;
    std::set<std::string> shown;
    for (const std::string& name : names) {
        const std::string path = escaped(d / name);
        SCOPED_TRACE(path);
        EXPECT_TRUE(shown.insert(path).second);
        EXPECT_EQ(testing::unescaped_bytes(path), d / name);
        EXPECT_NE(text.out.find("  " + path + "\n"), std::string::npos) << text.out;
        // The line break in front and the comma behind pin the whole field, so a path can't match
        // as part of a longer one. The header line provides the break before the first record.
        const std::size_t record = csv.out.find("\r\n" + path + ",");
        ASSERT_NE(record, std::string::npos) << csv.out;
        // record points at the break in front of the line, so the search starts two characters on;
        // otherwise it would find that same break and cut out nothing.
        const std::size_t end = csv.out.find("\r\n", record + 2);
        // One file, no folders below and not unreadable. The sizes are left open, since the real
        // disk decides how much space 5000 bytes take.
        EXPECT_TRUE(csv.out.substr(record, end - record).ends_with(",1,0,0")) << csv.out;
    }
    // What must never reach the terminal raw (a backslash does, as the start of an escape).
    for (const std::string* out : {&text.out, &csv.out}) {
        // The line break is looked for inside its name, because the output's own lines end in one.
        // The other three may not occur at all.
        for (const std::string_view raw : {"two\nlines", "\xff", "\xfe", "\u202e"}) {
            EXPECT_EQ(out->find(raw), std::string::npos) << "shown raw: " << escaped(raw);
        }
    }
}

// Mounts made inside a private mount namespace, which ends with the shell that made them: nothing
// is left mounted whatever happens to the test.
TEST(CliProgram, MountPointsAreNeitherEnteredNorCountedUnlessAsked) {
    // Tries the namespace with a command that does nothing. Any failure, from missing rights to a
    // missing unshare, skips the test instead of failing it.
    if (run_command("unshare --mount --propagation private true").code != 0)
        GTEST_SKIP() << "no private mount namespace here (needs root, util-linux unshare)";
    testing::TempDir d;
    d.write("a/data", 9000);
    d.mkdir("a/again");   // a/ is bound here: the same file system, so the same device
    d.mkdir("ram");       // a tmpfs: another device
    d.mkdir("ram disk");  // another, whose name the mount table writes with an escape
    // The single quotes keep "ram disk" one word. They end up inside the double quotes of the sh
    // -c command below, so the outer shell passes them on and the inner one acts on them.
    const auto at = [&](std::string_view rel) { return "'" + (rel.empty() ? d.path() : d / rel) + "'"; };
    // Each tmpfs is mounted before its file is written, since a later mount would hide the file.
    // The && joins mean that a failed mount stops the chain before the scan and shows as a
    // non-zero code, not as a wrong count.
    const std::string mounts = "mount -t tmpfs vesk-test " + at("ram") + " && head -c 20000 /dev/zero > " +
                               at("ram/data") + " && mount -t tmpfs vesk-test " + at("ram disk") +
                               " && head -c 20000 /dev/zero > " + at("ram disk/data") + " && mount --bind " +
                               at("a") + " " + at("a/again");
    // The mounts exist only inside the namespace, so the scan has to run in the same shell, and
    // each call makes them anew.
    const auto scan = [&](const std::string& options) {
        return run_command("unshare --mount --propagation private sh -c \"" + mounts + " && " +
                           VESK_CLI_PATH + " --json " + options + " " + at("") + "\"");
    };
    const CliRun stays = scan("");
    EXPECT_EQ(stays.code, 0) << stays.out;
    // Only a and a/data remain: a mount point isn't even counted as a folder.
    EXPECT_NE(stays.out.find("\"files\":1,\"folders\":1,\"unreadable\":0,"), std::string::npos) << stays.out;
    EXPECT_EQ(stays.out.find("\"again\""), std::string::npos) << stays.out;
    EXPECT_EQ(stays.out.find("\"ram\""), std::string::npos) << stays.out;
    EXPECT_EQ(stays.out.find("\"ram disk\""), std::string::npos) << stays.out;

    // a/again holds a/ once more (with an empty again/ of its own: a bind mount is not recursive).
    const CliRun crosses = scan("--cross-mounts");
    EXPECT_EQ(crosses.code, 0) << crosses.out;
    // The four files are a/data, the same file again through a/again, and one on each tmpfs. The
    // five folders are a, a/again, a/again/again, ram and ram disk.
    EXPECT_NE(crosses.out.find("\"files\":4,\"folders\":5,\"unreadable\":0,"), std::string::npos)
        << crosses.out;
}

}  // namespace
}  // namespace vesk::cli
