/*
 * Checks the plain text summary of a scan: its totals, the list of largest folders, the list of
 * unreadable ones, and how odd names are shown in paths. Some trees come from scanning a fake file
 * system, others are built node by node so that names, sizes and counts can be set freely. The
 * report takes the root's path as an argument for its first line, while the folder lines below
 * start from the tree's own root_path. Where names are joined into paths, the CSV output is held
 * to the same rules.
 */
#include "cli/text_report.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <utility>

#include "cli/chunked_writer.h"
#include "cli/cli.h"
#include "cli/cli_options.h"
#include "cli/csv_output.h"
#include "cli/escape.h"
#include "cli/json_output.h"
#include "cli/posix_root_check.h"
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
    // Totals include subfolders: a holds 1000 directly and 4000 through x, so it leads with 5000,
    // ahead of x with 4000, then b and c with 2000 each.
    const std::vector<NodeId> top = largest_folders(t, 3);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(t.nodes[top[0]].name(), "a");
    EXPECT_EQ(t.nodes[top[1]].name(), "x");
    EXPECT_EQ(t.nodes[top[2]].name(), "b");  // equal to c: by path
    // Asking for more than there are gives them all, here a, x, b and c; the root is not among
    // them.
    EXPECT_EQ(largest_folders(t, 100).size(), 4u);
    EXPECT_TRUE(largest_folders(t, 0).empty());

    // Shares are of the whole 9,000 bytes: 5,000 is 55.6% and 4,000 is 44.4%. They overlap, since
    // x is counted inside a too, so the column need not add up to 100%. A KB is 1,000 bytes here.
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
    // With no folders asked for, the heading goes as well as the list.
    EXPECT_EQ(text_report(t, "root", 0).find("Largest"), std::string::npos);
}

TEST(TextReport, OneByteIsSingular) {
    const testing::FakeFileSystem fs("f 1\n");
    ScanEvent e = scan_fake(fs);
    const std::string report = text_report(std::get<ScanEvent::Finished>(e.outcome).tree, "root", 0);
    // The leading line break ties the match to the start of a line, and the closing one rules out
    // "bytes".
    EXPECT_NE(report.find("\nSize        1 byte (1 byte)\n"), std::string::npos) << report;
}

TEST(TextReport, ControlCharactersInPathsAreShownEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"\x1b]0;owned\x07", "\\u001b]0;owned\\u0007"},  // would retitle the terminal
        {"\x1b[2J", "\\u001b[2J"},                       // would clear the screen
        {"two\nlines", "two\\nlines"},
        {"cr\rtab\t", "cr\\rtab\\t"},
        {std::string("nul\0", 4), "nul\\u0000"},
        {"del\x7f~", "del\\u007f~"},
        {"csi\xc2\x9bK", "csi\\u009bK"},  // C1 as UTF-8: would erase the line
        {"\xc2\x80\xc2\x9f\xc2\xa0", "\\u0080\\u009f\xc2\xa0"},
        {"raw\x9bK", "raw\\x9bK"},                                 // a stray byte, as itself
        {"caf\xc3\xa9 back\\slash", "caf\xc3\xa9 back\\\\slash"},  // a backslash starts every escape
        {"\u202egnp.exe", "\\u202egnp.exe"},                       // would show as "exe.png"
    };
    for (const auto& [name, shown] : cases) {
        ScanTree t;
        t.nodes.resize(2);
        t.root_path = "root";
        t.nodes[0] = Node(std::nullopt, "root");
        t.nodes[0].children = {1};
        t.nodes[0].size = 1000;
        t.nodes[1] = Node(0, name);
        t.nodes[1].size = t.nodes[1].own_size = 1000;
        t.nodes[1].file_count = 1;
        // The name goes in by both routes, the root path given as an argument and a folder's name
        // in the tree, as each has to be escaped.
        const std::string report = text_report(t, "top\x1b[2J" + name, 1);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. The "\nSize" after the name shows that the name ended on its own line.
        EXPECT_EQ(report.rfind("Folder      top\\u001b[2J" + shown + "\nSize", 0), 0u) << shown;
        const std::string line = "  root/" + shown + "\n";
        // Without this check a report shorter than the line would make the unsigned subtraction
        // below wrap, and substr would throw instead of the test failing plainly.
        ASSERT_GE(report.size(), line.size());
        EXPECT_EQ(report.substr(report.size() - line.size()), line) << shown;
        // Six lines of totals, a blank one, the heading and one folder make 9; a raw line break
        // let through from a name would raise the count.
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 9) << shown;
    }
}

// The outputs that join names into paths show each name as a name: the root's path, then each name.
TEST(TextReport, ANameHoldingASeparatorPrintsApartFromTwoNames) {
    ScanTree t;
    t.root_path = "r";
    t.nodes.emplace_back(std::nullopt, "r");
    const NodeId one = append_folder(t.nodes, 0, "a/b");
    const NodeId a = append_folder(t.nodes, 0, "a");
    const NodeId b = append_folder(t.nodes, a, "b");
    t.nodes[one].own_size = 300;
    t.nodes[b].own_size = 200;
    // Only own sizes are set above, so the totals are worked out first: a gets 200 from b, and r
    // gets 500. Sorting then leaves a/b with 300 ahead of a with 200.
    roll_up(t.nodes);
    sort_children(t.nodes);
    t.total_folders = 3;
    const std::string report = text_report(t, "r", 3);
    EXPECT_NE(report.find("  r/a\\u002fb\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  r/a/b\n"), std::string::npos) << report;
    EXPECT_EQ(tree_csv(t, "r"), std::string(CSV_HEADER) +
                                    "r,500,0,0,3,0\r\n"
                                    "r/a\\u002fb,300,300,0,0,0\r\n"
                                    "r/a,200,0,0,1,0\r\n"
                                    "r/a/b,200,200,0,0,0\r\n");

    // A join that gives the root another form (as Windows turns \\?\C:\x into C:\x) is followed.
    t.root_path = "ext:r";
    // The rule edits the folder's path in place. Only a path still carrying the four characters of
    // "ext:" loses them, so joining b to r/a changes nothing but the end.
    t.join_rule = [](PlatformPath& folder, PlatformPathView name) {
        if (folder.starts_with("ext:")) folder.erase(0, 4);
        join_with_slash(folder, name);
    };
    // The root's own row keeps the form it was given, while the rows below start from the joined
    // form.
    EXPECT_EQ(tree_csv(t, "ext:r"), std::string(CSV_HEADER) +
                                        "ext:r,500,0,0,3,0\r\n"
                                        "r/a\\u002fb,300,300,0,0,0\r\n"
                                        "r/a,200,0,0,1,0\r\n"
                                        "r/a/b,200,200,0,0,0\r\n");
    EXPECT_NE(text_report(t, "ext:r", 3).find("  r/a\\u002fb\n"), std::string::npos);
}

// The report names the first unreadable folders by path and counts the rest; a source may count
// more than the tree holds.
TEST(TextReport, NamesTheFirstUnreadableFoldersAndCountsTheRest) {
    // The number of ids marked and the number counted are set apart, so that a case can claim more
    // unreadable folders than the tree can name.
    const auto tree = [](std::size_t marked, std::uint64_t counted) {
        ScanTree t;
        t.root_path = "r";
        t.nodes.emplace_back(std::nullopt, "r");
        for (int i = 12; i-- > 0;) {  // listed backwards: the report orders them by path
            const NodeId id =
                append_folder(t.nodes, 0, "c" + std::string(i < 10 ? "0" : "") + std::to_string(i));
            // Ids go in from the highest number down: with 11 marked, c10 comes first and c00
            // last, so taking the first ten unsorted would lose c00. The padding with 0 makes text
            // order match number order.
            if (static_cast<std::size_t>(i) < marked) t.unreadable_ids.push_back(id);
        }
        t.total_folders = 12;
        t.unreadable_folders = counted;
        return t;
    };
    const auto lines = [](int first, int last) {
        std::string out;
        for (int i = first; i <= last; ++i)
            out += "  r/c" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\n";
        return out;
    };
    struct Case {
        std::size_t marked;
        std::uint64_t counted;
        std::string tail;
    };
    // At most ten folders are named, and the rest is the count less those named: 12 of 12 leaves
    // 2, and 3 of 7 leaves 4.
    const Case cases[] = {
        {0, 0, ""},
        {0, 5, ""},  // nothing to name: the count alone
        {1, 1, "\nUnreadable folders\n" + lines(0, 0)},
        {10, 10, "\nUnreadable folders\n" + lines(0, 9)},
        {11, 11, "\nUnreadable folders\n" + lines(0, 9) + "  and 1 more\n"},
        {12, 12, "\nUnreadable folders\n" + lines(0, 9) + "  and 2 more\n"},
        {3, 7, "\nUnreadable folders\n" + lines(0, 2) + "  and 4 more\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.marked) + " of " + std::to_string(c.counted));
        // Asking for 0 largest folders keeps that section out, so whatever follows the Elapsed
        // line must be exactly the expected tail.
        const std::string report = text_report(tree(c.marked, c.counted), "r", 0);
        const std::string head = "Unreadable  " + std::to_string(c.counted) + "\nElapsed     0.0 s\n";
        const std::size_t at = report.find(head);
        ASSERT_NE(at, std::string::npos) << report;
        EXPECT_EQ(report.substr(at + head.size()), c.tail);
    }
}

}  // namespace
}  // namespace vesk::cli
