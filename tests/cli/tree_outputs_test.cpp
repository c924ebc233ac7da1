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

// Both outputs follow a damaged tree alike: a listed folder is written when its id is in range,
// above its parent's and it names that parent, and only once; so an id out of range, a loop back to
// the root or to the folder itself, a folder listed twice or by a folder that is not its parent, and
// a folder whose own link is broken are each skipped, and the counts are those of what is written.
TEST(TreeOutputs, ADamagedTreeIsWrittenOnceByEveryOutput) {
    ScanTree t;
    t.root_path = "r";
    t.nodes.emplace_back(std::nullopt, "r");
    const NodeId a = append_folder(t.nodes, 0, "a");
    const NodeId b = append_folder(t.nodes, 0, "b");
    const NodeId c = append_folder(t.nodes, a, "c");
    const NodeId d = append_folder(t.nodes, b, "d");
    append_folder(t.nodes, 0, "e");
    for (NodeId id = 0; id < t.nodes.size(); ++id) t.nodes[id].file_count = NodeId{1} << id;
    const auto ids = [](std::initializer_list<NodeId> list) {
        std::vector<ChildId> out;
        for (NodeId id : list) out.push_back(static_cast<ChildId>(id));
        return out;
    };
    t.nodes[0].children.push_back(9);         // out of range
    t.nodes[a].children = ids({c, 0, a, c});  // loops, and c again
    t.nodes[b].children = ids({c, a, d});     // not b's: c and a; d's own link is broken
    t.nodes[d].set_parent(99);
    EXPECT_EQ(tree_csv(t, "r"), std::string(CSV_HEADER) +
                                    "r,0,0,47,4,0\r\n"
                                    "r/a,0,0,10,1,0\r\n"
                                    "r/a/c,0,0,8,0,0\r\n"
                                    "r/b,0,0,4,0,0\r\n"
                                    "r/e,0,0,32,0,0\r\n");
    EXPECT_EQ(tree_json(t, "r"),
              R"({"path":"r","size":0,"files":0,"folders":0,"unreadable":0,"unreadable_folders":[],)"
              R"("elapsed_ms":0,"own_size":0,"file_count":1,"children":[)"
              R"({"name":"a","size":0,"own_size":0,"file_count":2,"children":[)"
              R"({"name":"c","size":0,"own_size":0,"file_count":8,"children":[]}]},)"
              R"({"name":"b","size":0,"own_size":0,"file_count":4,"children":[]},)"
              R"({"name":"e","size":0,"own_size":0,"file_count":32,"children":[]}]})"
              "\n");
}

// A tree of many folders reaches the stream in chunks of ChunkedWriter::CHUNK bytes and the one
// piece that takes a chunk past it, and the chunks make the text a plain loop gives.
TEST(TreeOutputs, ReachTheStreamInChunksThatMakeTheWholeText) {
    ScanTree t;
    t.root_path = "r";
    constexpr NodeId count = 20'000;
    t.nodes.resize(count);
    std::string json = R"({"path":"r","size":0,"files":0,"folders":0,"unreadable":0,"unreadable_folders":[],)"
                       R"("elapsed_ms":0,"own_size":0,"file_count":0,"children":[)";
    std::string csv = std::string(CSV_HEADER) + "r,0,0,0," + std::to_string(count - 1) + ",0\r\n";
    for (NodeId i = 1; i < count; ++i) {
        t.nodes[0].children.push_back(static_cast<ChildId>(i));
        t.nodes[i].set_parent(0);
        t.nodes[i].set_name("folder \"" + std::to_string(i) + "\"");
        t.nodes[i].own_size = i;
        json += (i > 1 ? "," : "") + std::string(R"({"name":"folder \")") + std::to_string(i) +
                R"(\"","size":0,"own_size":)" + std::to_string(i) + R"(,"file_count":0,"children":[]})";
        csv += "\"r/folder \"\"" + std::to_string(i) + "\"\"\",0," + std::to_string(i) + ",0,0,0\r\n";
    }
    json += "]}\n";
    const auto check = [](const PieceBuffer& buffer, const std::string& want) {
        EXPECT_EQ(buffer.text(), want);
        ASSERT_GT(buffer.pieces.size(), 2u);
        for (std::size_t i = 0; i + 1 < buffer.pieces.size(); ++i) {
            EXPECT_GE(buffer.pieces[i].size(), ChunkedWriter::CHUNK) << i;
            EXPECT_LT(buffer.pieces[i].size(), ChunkedWriter::CHUNK + 200) << i;
        }
    };
    PieceBuffer json_pieces, csv_pieces;
    std::ostream json_out(&json_pieces), csv_out(&csv_pieces);
    EXPECT_TRUE(write_tree_json(json_out, t, "r"));
    EXPECT_TRUE(write_tree_csv(csv_out, t, "r"));
    check(json_pieces, json);
    check(csv_pieces, csv);
}

// A stream that fails part of the way is told: by the writers, which write nothing after the
// failure, and by vesk-cli, which exits with 1 saying so.
TEST(TreeOutputs, AStreamThatFailsIsTold) {
    ScanTree t;
    t.root_path = "r";
    t.nodes.resize(20'000);
    for (NodeId i = 1; i < t.nodes.size(); ++i) {
        t.nodes[0].children.push_back(static_cast<ChildId>(i));
        t.nodes[i].set_parent(0);
        t.nodes[i].set_name("n" + std::to_string(i));
    }
    const std::string json = tree_json(t, "r"), csv = tree_csv(t, "r");
    ASSERT_GT(csv.size(), 3 * ChunkedWriter::CHUNK);
    for (const std::size_t limit : {std::size_t{0}, std::size_t{10}, 3 * ChunkedWriter::CHUNK}) {
        SCOPED_TRACE(limit);
        PieceBuffer json_pieces(limit), csv_pieces(limit);
        std::ostream json_out(&json_pieces), csv_out(&csv_pieces);
        EXPECT_FALSE(write_tree_json(json_out, t, "r"));
        EXPECT_FALSE(write_tree_csv(csv_out, t, "r"));
        EXPECT_TRUE(json.starts_with(json_pieces.text()));
        EXPECT_TRUE(csv.starts_with(csv_pieces.text()));
        EXPECT_EQ(json_pieces.text().empty(), limit < ChunkedWriter::CHUNK);
    }

    const testing::FakeFileSystem fs("a/f 100\n");
    for (const char* format : {"--json", "--csv", "--top=1"}) {
        SCOPED_TRACE(format);
        const CliPlatform platform{
            .fs = fs,
            .path_from_arg = [](const std::string& a) { return PlatformPath(a); },
            .check_root = [](const PlatformPath&) -> Result<void> { return {}; },
        };
        PieceBuffer refused(0);
        std::ostream out(&refused);
        std::ostringstream err;
        EXPECT_EQ(run_cli({format, "root"}, platform, out, err), EXIT_SCAN_FAILED);
        EXPECT_EQ(err.str(), "vesk-cli: couldn't write the result\n");
    }
}

}  // namespace
}  // namespace vesk::cli
