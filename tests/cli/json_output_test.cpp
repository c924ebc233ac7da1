/*
 * Checks the JSON text that names and scanned trees turn into, first one escaped string at a time,
 * then whole documents. The trees come from a scan of a fake file system or from nodes linked by
 * hand, which allows extreme depth and broken links. Either way the document is made by tree_json,
 * which also expects the write itself to succeed.
 */
#include "cli/json_output.h"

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

TEST(JsonOutput, EscapesQuotesBackslashesAndControlCharacters) {
    // The NUL case gives its length, 5, because a std::string built from the bare literal would
    // end at the NUL and hold only "nul".
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"a\nb\tc\rd\be\ff", "\"a\\nb\\tc\\rd\\be\\ff\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x01\x1f\x7f~", "\"\\u0001\\u001f\\u007f~\""},
        {"\xc2\x80\xc2\x9b\xc2\x9f\xc2\xa0",
         "\"\\u0080\\u009b\\u009f\xc2\xa0\""},  // C1 and the first after it
        {"\x9b[2J", "\"\xef\xbf\xbd[2J\""},     // a stray byte that an 8-bit terminal takes as CSI
        {"caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x93\x81", "\"caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x93\x81\""},
        {"bad\xff", "\"bad\xef\xbf\xbd\""},  // JSON holds only Unicode text
        {"/", "\"/\""},
        // Bidirectional formatting characters and line separators, in the same escapes as controls.
        {"\u202etxt.exe", "\"\\u202etxt.exe\""},
        {"\u061c\u200e\u200f\u202a\u2066\u2069", "\"\\u061c\\u200e\\u200f\\u202a\\u2066\\u2069\""},
        {"a\u2028b\u2029c", "\"a\\u2028b\\u2029c\""},
        {"\u200d\u202f", "\"\u200d\u202f\""},  // a joiner and a narrow space are text
    };
    for (const auto& [in, out] : cases) {
        std::string s;
        append_json_string(s, in);
        EXPECT_EQ(s, out) << in;
    }
}

TEST(JsonOutput, WritesTheTreeInChildOrder) {
    const testing::FakeFileSystem fs(R"(
        top.bin          10
        small/a          5
        big/b            300
        big/"q"/c        7
    )");
    ScanEvent e = scan_fake(fs);
    ScanTree& t = std::get<ScanEvent::Finished>(e.outcome).tree;
    // The measured time varies from run to run, so a fixed value replaces it before the exact
    // comparison; t refers into e, which must outlive it.
    t.elapsed_ms = 42;
    // Sizes add up from below: big has 300 of its own and 7 from "q", so 307, and the root adds
    // its own 10 and small's 5 to reach 322. The folder count of 3 leaves out the root.
    EXPECT_EQ(tree_json(t, "root"),
              R"({"path":"root","size":322,"files":4,"folders":3,"unreadable":0,"unreadable_folders":[],)"
              R"("elapsed_ms":42,)"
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
    // Links one chain, 0 to 1 to 2 and so on; stopping at i + 1 < depth leaves the last node,
    // 199,999, childless.
    for (NodeId i = 0; i + 1 < depth; ++i) {
        t.nodes[i].children = {static_cast<ChildId>(i + 1)};
        t.nodes[i + 1].set_parent(i);
        t.nodes[i + 1].set_name("n");
    }
    t.nodes[0].children.insert(t.nodes[0].children.begin(),
                               static_cast<ChildId>(depth + 5));  // out of range: skipped
    const std::string json = tree_json(t, "r");
    // Each node opens one object, the root sharing the document's outer one, and the skipped id
    // adds none.
    EXPECT_EQ(std::count(json.begin(), json.end(), '{'), static_cast<std::ptrdiff_t>(depth));
    EXPECT_EQ(std::count(json.begin(), json.end(), '['), std::count(json.begin(), json.end(), ']'));
    EXPECT_NE(json.find("\"children\":[{\"name\":\"n\""), std::string::npos);  // no comma before the first

    // A tree without even a root node still gives a complete document, with zeros for the root's
    // fields.
    EXPECT_EQ(tree_json(ScanTree{}, "x"),
              R"({"path":"x","size":0,"files":0,"folders":0,"unreadable":0,"unreadable_folders":[],)"
              R"("elapsed_ms":0,"own_size":0,"file_count":0,"children":[]})"
              "\n");
}

}  // namespace
}  // namespace vesk::cli
