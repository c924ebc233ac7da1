/*
 * Checks the CSV table of a scan, from whole trees down to single fields. tree_csv gets one tree
 * scanned from a fake file system and one linked by hand with broken child ids; append_csv_field
 * gets names that need quotes, escapes or neither. A table is the header and then one record per
 * folder, each ended by CR LF.
 */
#include "cli/csv_output.h"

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

TEST(CsvOutput, OneRecordPerFolderWithTheCountsBelowIt) {
    const testing::FakeFileSystem fs(R"(
        top.bin          10
        small/a          5
        big/b            300
        big/"q"/c        7
        big/"q"/d        1
        big/a,b/
    )");
    ScanEvent e = scan_fake(fs);
    const ScanTree& t = std::get<ScanEvent::Finished>(e.outcome).tree;
    // Sizes add up from below: big has 300 of its own and 8 in "q", so 308; root adds its own 10
    // and the 5 of small, so 323. A folder stands before those inside it, and siblings run from
    // largest to smallest.
    EXPECT_EQ(tree_csv(t, "root"),
              "path,size,own_size,files,folders,unreadable\r\n"
              "root,323,10,5,4,0\r\n"
              "root/big,308,300,3,2,0\r\n"
              "\"root/big/\"\"q\"\"\",8,8,2,0,0\r\n"
              "\"root/big/a,b\",0,0,0,0,0\r\n"
              "root/small,5,5,1,0,0\r\n");
}

TEST(CsvOutput, FieldsAreQuotedWhereASpreadsheetWouldSplitThem) {
    // Quotes are needed for a comma, a semicolon, a quote or a space at either end. A line break
    // needs none, as it is turned into visible characters.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        // Inner spaces stay bare; backslashes are escaped.
        {"C:\\Program Files\\x", "C:\\\\Program Files\\\\x"},
        {"a,b", "\"a,b\""},
        {"a;b", "\"a;b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"trailing ", "\"trailing \""},
        {" leading", "\" leading\""},
        {"two\nlines\r", "two\\nlines\\r"},  // escaped like every name vesk-cli prints: a record is one line
        {"\x1b[2J", "\\u001b[2J"},
        {"raw\x9b", "raw\\x9b"},  // a byte that is not UTF-8, as itself
        {"=1+2", "=1+2"},         // kept as named: the table holds the names as they are
        {"", ""},
    };
    for (const auto& [text, field] : cases) {
        // The x already there shows that the field is added to out and doesn't replace it.
        std::string out = "x";
        append_csv_field(out, text);
        EXPECT_EQ(out, "x" + field) << text;
    }
}

TEST(CsvOutput, AnyDepthStreamedInPiecesAndBrokenIdsSkipped) {
    ScanTree t;
    t.root_path = "r";
    // One chain of nested folders, so deep that a walk calling itself for each level would risk
    // running out of stack.
    constexpr NodeId depth = 20'000;
    t.nodes.resize(depth);
    for (NodeId i = 0; i + 1 < depth; ++i) {
        t.nodes[i].children = {static_cast<ChildId>(i + 1)};
        t.nodes[i + 1].set_parent(i);
        t.nodes[i + 1].set_name("n");
        t.nodes[i + 1].file_count = 1;
    }
    // Put in front of the good child, so the walk has to go past the bad id to reach the rest of
    // the chain.
    t.nodes[0].children.insert(t.nodes[0].children.begin(),
                               static_cast<ChildId>(depth + 5));  // out of range: skipped
    t.nodes[depth - 1].children = {3};                            // a cycle: not walked
    const std::string csv = tree_csv(t, "r");
    // The header and one record per node make 20,001 line breaks. Following the cycle would give
    // more, stopping at the bad id fewer.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), static_cast<std::ptrdiff_t>(depth + 1));
    EXPECT_NE(csv.find("\r\nr,0,0," + std::to_string(depth - 1) + "," + std::to_string(depth - 1) + ",0\r\n"),
              std::string::npos);
    EXPECT_NE(csv.find("\r\nr/n/n,0,0,"), std::string::npos);
    // A tree without nodes gives no record for its root, only the header.
    EXPECT_EQ(tree_csv(ScanTree{}, "x"), CSV_HEADER);
}

}  // namespace
}  // namespace vesk::cli
