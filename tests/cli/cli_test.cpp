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
#include "support/failure_text.h"
#include "support/fake_fast_scan.h"
#include "support/fake_file_system.h"
#include "support/unescaped_name.h"
#include "platform_posix/temp_dir.h"
#include "version.h"

namespace vesk::cli {

namespace {

// The programs these tests start keep their history of scans in a folder of the test's own.
struct PrivateStateHome {
    testing::TempDir dir;
    PrivateStateHome() { ::setenv("XDG_STATE_HOME", dir.path().c_str(), 1); }
};
const PrivateStateHome private_state_home;

TEST(CliOptions, ParsesTheDocumentedForms) {
    struct Case {
        std::vector<std::string> args;
        std::uint64_t threads, top;
        Output output;
        bool cross_mounts;
        std::string folder;
    };
    const Case cases[] = {
        {{"dir"}, 0, 10, Output::Text, false, "dir"},
        {{"--threads", "3", "--top", "0", "--json", "dir"}, 3, 0, Output::Json, false, "dir"},
        {{"--threads=64", "--top=5", "dir"}, 64, 5, Output::Text, false, "dir"},
        {{"dir", "--json"}, 0, 10, Output::Json, false, "dir"},
        {{"--csv", "dir"}, 0, 10, Output::Csv, false, "dir"},
        {{"dir", "--changes"}, 0, 10, Output::Changes, false, "dir"},
        {{"--json", "--no-history", "dir"}, 0, 10, Output::Json, false, "dir"},
        {{"--cross-mounts", "dir"}, 0, 10, Output::Text, true, "dir"},
        {{"--", "--json"}, 0, 10, Output::Text, false, "--json"},  // a folder named like an option
        {{"-"}, 0, 10, Output::Text, false, "-"},
    };
    for (const Case& c : cases) {
        Result<CliOptions> r = parse_cli_args(c.args);
        ASSERT_TRUE(r) << c.args.back();
        EXPECT_EQ(r.value().threads, c.threads);
        EXPECT_EQ(r.value().top, c.top);
        EXPECT_EQ(r.value().output, c.output);
        EXPECT_EQ(r.value().cross_mounts, c.cross_mounts);
        EXPECT_EQ(r.value().folder, c.folder);
    }
    Result<CliOptions> help = parse_cli_args({"--help"});
    ASSERT_TRUE(help);
    EXPECT_TRUE(help.value().help);
    Result<CliOptions> version = parse_cli_args({"--version"});
    ASSERT_TRUE(version);
    EXPECT_TRUE(version.value().version);

    for (const auto& [args, source] : {std::pair<std::vector<std::string>, SourceChoice>{{"dir"}, SourceChoice::Auto},
                                       {{"--source", "mft", "dir"}, SourceChoice::Mft},
                                       {{"--source=list", "dir"}, SourceChoice::List},
                                       {{"dir", "--source", "auto"}, SourceChoice::Auto}}) {
        Result<CliOptions> r = parse_cli_args(args);
        ASSERT_TRUE(r);
        EXPECT_EQ(r.value().source, source);
        EXPECT_EQ(r.value().folder, "dir");
    }
}

TEST(CliOptions, RejectsWhatItCannotUse) {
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
        {{"--cross-mounts=yes", "d"}, "unknown option: --cross-mounts=yes"},
        {{"--json", "--csv", "d"}, "--json and --csv can't be used together"},
        {{"--csv"}, "no folder given"},
        {{"--version=1"}, "unknown option: --version=1"},
        {{"--source", "MFT", "d"}, "--source needs mft, list or auto, not \"MFT\""},
        {{"--source=", "d"}, "--source needs mft, list or auto, not \"\""},
        {{"d", "--source"}, "--source needs mft, list or auto"},
    };
    for (const auto& [args, message] : cases) {
        Result<CliOptions> r = parse_cli_args(args);
        ASSERT_FALSE(r) << message;
        EXPECT_EQ(r.error().message, message);
    }
}

TEST(JsonOutput, EscapesQuotesBackslashesAndControlCharacters) {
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

ScanEvent scan_fake(const testing::FakeFileSystem& fs) {
    const std::atomic<bool> cancel{false};
    ScanProgress progress;
    auto [tx, rx] = make_channel<ScanEvent>();
    run_scan(fs, fs.root(), 2, cancel, progress, tx);
    return std::move(*rx.try_recv().value);
}

// What each writer hands its stream, as one string.
std::string tree_json(const ScanTree& tree, PlatformPathView root_path) {
    std::ostringstream out;
    EXPECT_TRUE(write_tree_json(out, tree, root_path));
    return out.str();
}

std::string tree_csv(const ScanTree& tree, PlatformPathView root_path) {
    std::ostringstream out;
    EXPECT_TRUE(write_tree_csv(out, tree, root_path));
    return out.str();
}

// A stream's buffer that keeps every piece handed to it, and refuses what would take it past `limit`.
class PieceBuffer : public std::streambuf {
public:
    explicit PieceBuffer(std::size_t limit = SIZE_MAX) : limit_(limit) {}
    std::vector<std::string> pieces;
    std::string text() const {
        std::string all;
        for (const std::string& p : pieces) all += p;
        return all;
    }

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (held_ + static_cast<std::size_t>(n) > limit_) return 0;
        pieces.emplace_back(s, static_cast<std::size_t>(n));
        held_ += static_cast<std::size_t>(n);
        return n;
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }

private:
    std::size_t limit_;
    std::size_t held_ = 0;
};

TEST(JsonOutput, WritesTheTreeInChildOrder) {
    const testing::FakeFileSystem fs(R"(
        top.bin          10
        small/a          5
        big/b            300
        big/"q"/c        7
    )");
    ScanEvent e = scan_fake(fs);
    ScanTree& t = std::get<ScanEvent::Finished>(e.outcome).tree;
    t.elapsed_ms = 42;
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
    for (NodeId i = 0; i + 1 < depth; ++i) {
        t.nodes[i].children = {static_cast<ChildId>(i + 1)};
        t.nodes[i + 1].set_parent(i);
        t.nodes[i + 1].set_name("n");
    }
    t.nodes[0].children.insert(t.nodes[0].children.begin(), static_cast<ChildId>(depth + 5));  // out of range: skipped
    const std::string json = tree_json(t, "r");
    EXPECT_EQ(std::count(json.begin(), json.end(), '{'), static_cast<std::ptrdiff_t>(depth));
    EXPECT_EQ(std::count(json.begin(), json.end(), '['), std::count(json.begin(), json.end(), ']'));
    EXPECT_NE(json.find("\"children\":[{\"name\":\"n\""), std::string::npos);  // no comma before the first

    EXPECT_EQ(tree_json(ScanTree{}, "x"),
              R"({"path":"x","size":0,"files":0,"folders":0,"unreadable":0,"unreadable_folders":[],)"
              R"("elapsed_ms":0,"own_size":0,"file_count":0,"children":[]})"
              "\n");
}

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
    EXPECT_EQ(tree_csv(t, "root"),
              "path,size,own_size,files,folders,unreadable\r\n"
              "root,323,10,5,4,0\r\n"
              "root/big,308,300,3,2,0\r\n"
              "\"root/big/\"\"q\"\"\",8,8,2,0,0\r\n"
              "\"root/big/a,b\",0,0,0,0,0\r\n"
              "root/small,5,5,1,0,0\r\n");
}

TEST(CsvOutput, FieldsAreQuotedWhereASpreadsheetWouldSplitThem) {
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
        std::string out = "x";
        append_csv_field(out, text);
        EXPECT_EQ(out, "x" + field) << text;
    }
}

TEST(CsvOutput, AnyDepthStreamedInPiecesAndBrokenIdsSkipped) {
    ScanTree t;
    t.root_path = "r";
    constexpr NodeId depth = 20'000;
    t.nodes.resize(depth);
    for (NodeId i = 0; i + 1 < depth; ++i) {
        t.nodes[i].children = {static_cast<ChildId>(i + 1)};
        t.nodes[i + 1].set_parent(i);
        t.nodes[i + 1].set_name("n");
        t.nodes[i + 1].file_count = 1;
    }
    t.nodes[0].children.insert(t.nodes[0].children.begin(), static_cast<ChildId>(depth + 5));  // out of range: skipped
    t.nodes[depth - 1].children = {3};                                   // a cycle: not walked
    const std::string csv = tree_csv(t, "r");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), static_cast<std::ptrdiff_t>(depth + 1));
    EXPECT_NE(csv.find("\r\nr,0,0," + std::to_string(depth - 1) + "," + std::to_string(depth - 1) + ",0\r\n"),
              std::string::npos);
    EXPECT_NE(csv.find("\r\nr/n/n,0,0,"), std::string::npos);
    EXPECT_EQ(tree_csv(ScanTree{}, "x"), CSV_HEADER);
}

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
    EXPECT_EQ(t.nodes[top[0]].name(), "a");
    EXPECT_EQ(t.nodes[top[1]].name(), "x");
    EXPECT_EQ(t.nodes[top[2]].name(), "b");  // equal to c: by path
    EXPECT_EQ(largest_folders(t, 100).size(), 4u);
    EXPECT_TRUE(largest_folders(t, 0).empty());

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

TEST(TextReport, OneByteIsSingular) {
    const testing::FakeFileSystem fs("f 1\n");
    ScanEvent e = scan_fake(fs);
    const std::string report = text_report(std::get<ScanEvent::Finished>(e.outcome).tree, "root", 0);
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
        const std::string report = text_report(t, "top\x1b[2J" + name, 1);
        EXPECT_EQ(report.rfind("Folder      top\\u001b[2J" + shown + "\nSize", 0), 0u) << shown;
        const std::string line = "  root/" + shown + "\n";
        ASSERT_GE(report.size(), line.size());
        EXPECT_EQ(report.substr(report.size() - line.size()), line) << shown;
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 9) << shown;
    }
}

// Names that printed alike before backslashes and stray bytes were escaped, each with its text:
// every text reads back as its own name, and no two are the same.
TEST(Escape, EveryNamePrintsAsItselfAndNoTwoAlike) {
    const std::pair<std::string, std::string> cases[] = {
        {"two\nlines", "two\\nlines"},
        {"two\\nlines", "two\\\\nlines"},  // a backslash and an n
        {"esc\x1b", "esc\\u001b"},
        {"esc\\u001b", "esc\\\\u001b"},
        {"bad\xffutf", "bad\\xffutf"},
        {"bad\xfeutf", "bad\\xfeutf"},
        {"bad\xef\xbf\xbdutf", "bad\xef\xbf\xbdutf"},  // U+FFFD itself
        {"bad\\xffutf", "bad\\\\xffutf"},
        {"cut\xe2\x80", "cut\\xe2\\x80"},  // a sequence cut short: each of its bytes
        {std::string("cut\xe2\x80") + "A", "cut\\xe2\\x80A"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate written in UTF-8 is not UTF-8
        {"\xc0\xaf", "\\xc0\\xaf"},           // nor is an overlong "/"
        {"\u202eabc", "\\u202eabc"},
        {"\\u202eabc", "\\\\u202eabc"},
        {"C:\\x", "C:\\\\x"},
        {"\\\\", "\\\\\\\\"},
        {"", ""},
    };
    std::set<std::string> shown;
    for (const auto& [name, text] : cases) {
        EXPECT_EQ(escaped(name), text) << name;
        EXPECT_EQ(testing::unescaped_bytes(text), name) << text;
        EXPECT_TRUE(shown.insert(text).second) << text;
    }
}

// A Windows name is UTF-16 units, which need not pair up: an unpaired surrogate is shown as its unit.
TEST(Escape, Utf16NamesShowUnpairedSurrogatesAsTheirUnits) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"plain", "plain"},
        {std::u16string{u'a', 0xD800, u'b'}, "a\\ud800b"},
        {std::u16string{0xDC00}, "\\udc00"},
        {std::u16string{0xDC00, 0xD800}, "\\udc00\\ud800"},  // the wrong order is no pair
        {std::u16string{u'x', 0xD83D}, "x\\ud83d"},          // cut at the end
        {u"\U0001F4C1", "\xf0\x9f\x93\x81"},                 // a pair is its character
        {u"\uFFFD", "\xef\xbf\xbd"},
        {u"\\ud800", "\\\\ud800"},
        {u"C:\\Users\\x\u202e", "C:\\\\Users\\\\x\\u202e"},
        {u"line\nbreak\u2028", "line\\nbreak\\u2028"},
    };
    std::set<std::string> shown;
    for (const auto& [name, text] : cases) {
        std::string out;
        append_escaped_utf16(out, name);
        EXPECT_EQ(out, text);
        EXPECT_EQ(testing::unescaped_utf16(text), name) << text;
        EXPECT_TRUE(shown.insert(text).second) << text;
    }
}

// Inside a name, a character that a path reads as a separator is shown as its code: so one folder
// named "a/b" (which a damaged volume's table can hold) or, on Windows, "a\b" prints apart from a
// folder "b" in a folder "a".
TEST(Escape, SeparatorsInsideANameAreShownAsTheirCodes) {
    struct Case {
        std::string name;
        std::string as_path, as_name;  // bytes (POSIX)
        std::string as_utf16_name;     // units (Windows)
    };
    const Case cases[] = {
        {"a/b", "a/b", "a\\u002fb", "a\\u002fb"},
        {"a\\b", "a\\\\b", "a\\\\b", "a\\u005cb"},  // a name's own on POSIX, a separator on Windows
        {"plain", "plain", "plain", "plain"},
        {"\n/", "\\n/", "\\n\\u002f", "\\n\\u002f"},
    };
    for (const Case& c : cases) {
        std::string path, name, utf16;
        append_escaped(path, c.name);
        append_escaped(name, c.name, EscapedPart::Name);
        append_escaped_utf16(utf16, utf8_to_utf16(c.name), EscapedPart::Name);
        EXPECT_EQ(path, c.as_path) << c.name;
        EXPECT_EQ(name, c.as_name) << c.name;
        EXPECT_EQ(utf16, c.as_utf16_name) << c.name;
        EXPECT_EQ(escaped(c.name), c.as_path);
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
    t.join_rule = [](PlatformPath& folder, PlatformPathView name) {
        if (folder.starts_with("ext:")) folder.erase(0, 4);
        join_with_slash(folder, name);
    };
    EXPECT_EQ(tree_csv(t, "ext:r"), std::string(CSV_HEADER) +
                                        "ext:r,500,0,0,3,0\r\n"
                                        "r/a\\u002fb,300,300,0,0,0\r\n"
                                        "r/a,200,0,0,1,0\r\n"
                                        "r/a/b,200,200,0,0,0\r\n");
    EXPECT_NE(text_report(t, "ext:r", 3).find("  r/a\\u002fb\n"), std::string::npos);
}

// Each code point with whether every output shows it escaped: the bidirectional formatting
// characters, which turn the text around them, and the line and paragraph separators are; their
// neighbours are text.
TEST(Escape, CharactersThatReorderOrBreakTheTextAreShownEscaped) {
    const std::pair<char32_t, bool> cases[] = {
        {0x061B, false}, {0x061C, true},  {0x061D, false}, {0x200D, false}, {0x200E, true},
        {0x200F, true},  {0x2010, false}, {0x2027, false}, {0x2028, true},  {0x2029, true},
        {0x202A, true},  {0x202B, true},  {0x202C, true},  {0x202D, true},  {0x202E, true},
        {0x202F, false}, {0x2065, false}, {0x2066, true},  {0x2067, true},  {0x2068, true},
        {0x2069, true},  {0x206A, false}, {0x0085, true},  {0x00A0, false}, {0xFEFF, false},
    };
    for (const auto& [cp, escape] : cases) {
        std::string name = "a";
        append_utf8(name, cp);
        char code[8];
        std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(cp));
        const std::string want = escape ? std::string("a") + code : name;
        SCOPED_TRACE(code);
        EXPECT_EQ(escaped(name), want);
        std::string csv, json, utf16;
        append_csv_field(csv, name);
        EXPECT_EQ(csv, want);
        append_json_string(json, name);
        EXPECT_EQ(json, "\"" + want + "\"");
        append_escaped_utf16(utf16, utf8_to_utf16(name));
        EXPECT_EQ(utf16, want);
    }
}

// The report names the first unreadable folders by path and counts the rest; a source may count
// more than the tree holds.
TEST(TextReport, NamesTheFirstUnreadableFoldersAndCountsTheRest) {
    const auto tree = [](std::size_t marked, std::uint64_t counted) {
        ScanTree t;
        t.root_path = "r";
        t.nodes.emplace_back(std::nullopt, "r");
        for (int i = 12; i-- > 0;) {  // listed backwards: the report orders them by path
            const NodeId id =
                append_folder(t.nodes, 0, "c" + std::string(i < 10 ? "0" : "") + std::to_string(i));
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
        const std::string report = text_report(tree(c.marked, c.counted), "r", 0);
        const std::string head = "Unreadable  " + std::to_string(c.counted) + "\nElapsed     0.0 s\n";
        const std::size_t at = report.find(head);
        ASSERT_NE(at, std::string::npos) << report;
        EXPECT_EQ(report.substr(at + head.size()), c.tail);
    }
}

struct CliRun {
    int code;
    std::string out, err;
};

CliRun run(const testing::FakeFileSystem& fs, const std::vector<std::string>& args,
           std::optional<std::string> root_problem = std::nullopt, const FileSystem* crossing = nullptr,
           const FastScan* fast = nullptr) {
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
    EXPECT_EQ(json.out.rfind("{\"path\":\"root\",\"size\":100,", 0), 0u);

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
    const testing::FakeFileSystem one("locked/ !fail Access is denied.\n");
    EXPECT_EQ(run(one, {"root"}).err, "vesk-cli: 1 folder could not be read; what it holds is not counted\n");

    const CliRun missing = run(fs, {"root"}, "no such folder: root");
    EXPECT_EQ(missing.code, EXIT_SCAN_FAILED);
    EXPECT_EQ(missing.err, "vesk-cli: no such folder: root\n");
    EXPECT_TRUE(missing.out.empty());

    const testing::FakeFileSystem denied("/ !fail Access is denied.\n");
    const CliRun failed = run(denied, {"root"});
    EXPECT_EQ(failed.code, EXIT_SCAN_FAILED);
    EXPECT_EQ(failed.err, "vesk-cli: can't scan root: Access is denied.\n");

    // Arguments and folder names reach the terminal's error lines escaped, like the report.
    const CliRun odd = run(fs, {"ro\x1b]0;x\aot"}, "no such folder: ro\x1b]0;x\aot");
    EXPECT_EQ(odd.err, "vesk-cli: no such folder: ro\\u001b]0;x\\u0007ot\n");
    const CliRun odd_usage = run(fs, {"--top", "\x1b[2J", "root"});
    EXPECT_EQ(odd_usage.err.rfind("vesk-cli: --top needs a number from 0 up, not \"\\u001b[2J\"\nUsage: ", 0), 0u);
}

// Every output names the folders that could not be read: the report the first ten, JSON and CSV all.
TEST(Cli, UnreadableFoldersAreNamedInEveryFormat) {
    std::string description = "ok/f 100\n";
    const auto name = [](int i) { return "locked" + std::string(i < 10 ? "0" : "") + std::to_string(i); };
    for (int i = 12; i-- > 0;) description += name(i) + "/ !fail Access is denied.\n";
    const testing::FakeFileSystem fs(description);

    const CliRun text = run(fs, {"--top", "1", "root"});
    EXPECT_EQ(text.code, EXIT_SCANNED);
    std::string tail = "\nUnreadable folders\n";
    for (int i = 0; i < 10; ++i) tail += "  root/" + name(i) + "\n";
    tail += "  and 2 more\n";
    EXPECT_NE(text.out.find("Unreadable  12\n"), std::string::npos) << text.out;
    ASSERT_GE(text.out.size(), tail.size());
    EXPECT_EQ(text.out.substr(text.out.size() - tail.size()), tail) << text.out;

    const CliRun json = run(fs, {"--json", "root"});
    EXPECT_EQ(json.code, EXIT_SCANNED);
    std::string listed = "\"unreadable\":12,\"unreadable_folders\":[";
    for (int i = 0; i < 12; ++i) listed += (i ? ",\"root/" : "\"root/") + name(i) + "\"";
    EXPECT_NE(json.out.find(listed + "],\"elapsed_ms\":"), std::string::npos) << json.out;

    const CliRun csv = run(fs, {"--csv", "root"});
    EXPECT_EQ(csv.code, EXIT_SCANNED);
    EXPECT_EQ(csv.out.rfind("path,size,own_size,files,folders,unreadable\r\nroot,100,0,1,13,0\r\n", 0), 0u)
        << csv.out;
    EXPECT_NE(csv.out.find("\r\nroot/ok,100,100,1,0,0\r\n"), std::string::npos) << csv.out;
    for (int i = 0; i < 12; ++i)
        EXPECT_NE(csv.out.find("\r\nroot/" + name(i) + ",0,0,0,0,1\r\n"), std::string::npos) << name(i);
}

// Options that would undo what another asks for are refused, the two named, as any bad argument.
TEST(Cli, OptionsThatClashAreRefusedNamingBoth) {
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
    };
    for (const auto& [args, clash] : refused) {
        SCOPED_TRACE(clash);
        const testing::FakeFileSystem fs("a/f 100\n"), crossing("a/f 100\n");
        const CliRun r = run(fs, args, std::nullopt, &crossing);
        EXPECT_EQ(r.code, EXIT_USAGE);
        EXPECT_EQ(r.err, "vesk-cli: " + clash + " can't be used together\n" + CLI_USAGE);
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(fs.reads() + crossing.reads(), 0u);
    }
    // What goes together: each says something the other does not undo.
    const std::vector<std::string> accepted[] = {
        {"--json", "--no-history", "root"},       {"--csv", "--no-history", "root"},
        {"--changes", "--cross-mounts", "root"},  {"--changes", "--source", "list", "root"},
        {"--changes", "--top", "3", "root"},      {"--ntfs-image", "img", "--no-history"},
        {"--ntfs-image", "img", "--json", "dir"}, {"--ntfs-image", "img", "--csv", "--threads", "2"},
    };
    for (const auto& args : accepted) {
        Result<CliOptions> r = parse_cli_args(args);
        EXPECT_TRUE(r) << args.front() << " " << args[1] << ": " << (r ? "" : r.error().message);
    }
}

TEST(Cli, CrossMountsScansWithTheListingThatEntersMountPoints) {
    const testing::FakeFileSystem fs("a/f 100\nmounted/ !nodescend\n");
    const testing::FakeFileSystem crossing("a/f 100\nmounted/g 50\n");
    EXPECT_NE(run(fs, {"root"}, std::nullopt, &crossing).out.find("Files       1\n"), std::string::npos);
    const CliRun crossed = run(fs, {"--cross-mounts", "root"}, std::nullopt, &crossing);
    EXPECT_EQ(crossed.code, EXIT_SCANNED);
    EXPECT_NE(crossed.out.find("Files       2\n"), std::string::npos) << crossed.out;

    const CliRun unavailable = run(fs, {"--cross-mounts", "root"});
    EXPECT_EQ(unavailable.code, EXIT_USAGE);
    EXPECT_EQ(unavailable.err.rfind("vesk-cli: --cross-mounts is not available on this system\nUsage: ", 0),
              0u);
    EXPECT_TRUE(unavailable.out.empty());
}

TEST(Cli, SourceChoosesWhereTheTreeComesFrom) {
    using Answer = testing::FakeFastScan::Answer;
    const testing::FakeFileSystem fs("a/f 100\n");
    struct Case {
        std::vector<std::string> args;
        Answer answer;
        int code;
        const char* out_has;  // in the report
        std::string err;
        bool listed, fast_asked;
    };
    const std::string reason = "can't open the volume N: for reading: Access denied.";
    const Case cases[] = {
        {{"root"}, Answer::Tree, EXIT_SCANNED, "Files       3\n", "", false, true},
        {{"--source", "auto", "root"}, Answer::Unavailable, EXIT_SCANNED, "Files       1\n", "", true, true},
        {{"--source", "mft", "root"}, Answer::Tree, EXIT_SCANNED, "Files       3\n", "", false, true},
        {{"--source", "mft", "root"}, Answer::Unavailable, EXIT_SCAN_FAILED, "", "vesk-cli: can't scan root: " + reason + "\n",
         false, true},
        {{"--source", "list", "root"}, Answer::Tree, EXIT_SCANNED, "Files       1\n", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back() + (c.answer == Answer::Tree ? ", a tree" : ", unavailable"));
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
    EXPECT_EQ(run(fs, {"--source", "auto", "root"}).code, EXIT_SCANNED);
}

TEST(PosixRootCheck, TellsAMissingPathAndAFileFromAFolder) {
    testing::TempDir d;
    d.write("file", 1);
    d.symlink(d.path(), "link");
    using testing::failure_text;
    EXPECT_EQ(failure_text(posix_root_problem(d.path())), std::nullopt);
    // A link to a folder is followed at the root.
    EXPECT_EQ(failure_text(posix_root_problem(d / "link")), std::nullopt);
    EXPECT_EQ(failure_text(posix_root_problem(d / "gone")), "no such folder: " + d / "gone");
    EXPECT_EQ(failure_text(posix_root_problem("")), "no such folder: ");
    EXPECT_EQ(failure_text(posix_root_problem(d / "file")), "not a folder: " + d / "file");
    EXPECT_EQ(failure_text(posix_root_problem(d / "file/x")), "no such folder: " + d / "file/x");
}

// A shell command's exit status and its output, both streams together.
CliRun run_command(const std::string& command) {
    const std::string cmd = command + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return {-1, {}, {}};
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = ::pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, {}};
}

// The real program, end to end: exit status and where the words go.
CliRun run_binary(const std::string& args) {
    return run_command(std::string(VESK_CLI_PATH) + " " + args);
}

TEST(CliProgram, ScansARealTreeWithALoopAndRefusesFilesAndMissingPaths) {
    testing::TempDir d;
    d.write("a/b/data", 9000);
    d.symlink("..", "a/b/up");  // a loop, never followed
    d.write("plain", 10);
    const CliRun ok = run_binary("--json '" + d.path() + "'");
    EXPECT_EQ(ok.code, 0);
    EXPECT_NE(ok.out.find("\"files\":3,\"folders\":2,"), std::string::npos) << ok.out;

    const CliRun file = run_binary("'" + d / "plain" + "'");
    EXPECT_EQ(file.code, 1);
    EXPECT_EQ(file.out, "vesk-cli: not a folder: " + d / "plain" + "\n");

    const CliRun missing = run_binary("'" + d / "nope" + "'");
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "vesk-cli: no such folder: " + d / "nope" + "\n");

    EXPECT_EQ(run_binary("--threads 0 x").code, 2);
}

TEST(CliProgram, FolderNamesCannotReachTheTerminalAsControls) {
    testing::TempDir d;
    d.write("\x1b[2J\x1b]0;owned\x07/data", 9000);
    d.write("two\nlines/data", 5000);
    const CliRun r = run_binary("'" + d.path() + "'");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("/\\u001b[2J\\u001b]0;owned\\u0007\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("/two\\nlines\n"), std::string::npos) << r.out;
}

// Names on a real disk that printed alike print apart, in the report and in the CSV, and each
// reads back as the folder's own path.
TEST(CliProgram, NamesThatPrintedAlikePrintApart) {
    testing::TempDir d;
    const std::string names[] = {"two\nlines", "two\\nlines",        "bad\xffutf",
                                 "bad\xfeutf", "bad\xef\xbf\xbdutf", "\u202egnp.exe"};
    for (const std::string& name : names) d.write(name + "/data", 5000);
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
        const std::size_t record = csv.out.find("\r\n" + path + ",");
        ASSERT_NE(record, std::string::npos) << csv.out;
        const std::size_t end = csv.out.find("\r\n", record + 2);
        EXPECT_TRUE(csv.out.substr(record, end - record).ends_with(",1,0,0")) << csv.out;
    }
    // What must never reach the terminal raw (a backslash does, as the start of an escape).
    for (const std::string* out : {&text.out, &csv.out}) {
        for (const std::string_view raw : {"two\nlines", "\xff", "\xfe", "\u202e"}) {
            EXPECT_EQ(out->find(raw), std::string::npos) << "shown raw: " << escaped(raw);
        }
    }
}

// Mounts made inside a private mount namespace, which ends with the shell that made them: nothing
// is left mounted whatever happens to the test.
TEST(CliProgram, MountPointsAreNeitherEnteredNorCountedUnlessAsked) {
    if (run_command("unshare --mount --propagation private true").code != 0)
        GTEST_SKIP() << "no private mount namespace here (needs root, util-linux unshare)";
    testing::TempDir d;
    d.write("a/data", 9000);
    d.mkdir("a/again");  // a/ is bound here: the same file system, so the same device
    d.mkdir("ram");      // a tmpfs: another device
    d.mkdir("ram disk");  // another, whose name the mount table writes with an escape
    const auto at = [&](std::string_view rel) { return "'" + (rel.empty() ? d.path() : d / rel) + "'"; };
    const std::string mounts = "mount -t tmpfs vesk-test " + at("ram") + " && head -c 20000 /dev/zero > " +
                               at("ram/data") + " && mount -t tmpfs vesk-test " + at("ram disk") +
                               " && head -c 20000 /dev/zero > " + at("ram disk/data") + " && mount --bind " +
                               at("a") + " " + at("a/again");
    const auto scan = [&](const std::string& options) {
        return run_command("unshare --mount --propagation private sh -c \"" + mounts + " && " +
                           VESK_CLI_PATH + " --json " + options + " " + at("") + "\"");
    };
    const CliRun stays = scan("");
    EXPECT_EQ(stays.code, 0) << stays.out;
    EXPECT_NE(stays.out.find("\"files\":1,\"folders\":1,\"unreadable\":0,"), std::string::npos) << stays.out;
    EXPECT_EQ(stays.out.find("\"again\""), std::string::npos) << stays.out;
    EXPECT_EQ(stays.out.find("\"ram\""), std::string::npos) << stays.out;
    EXPECT_EQ(stays.out.find("\"ram disk\""), std::string::npos) << stays.out;

    // a/again holds a/ once more (with an empty again/ of its own: a bind mount is not recursive).
    const CliRun crosses = scan("--cross-mounts");
    EXPECT_EQ(crosses.code, 0) << crosses.out;
    EXPECT_NE(crosses.out.find("\"files\":4,\"folders\":5,\"unreadable\":0,"), std::string::npos)
        << crosses.out;
}

}  // namespace
}  // namespace vesk::cli
