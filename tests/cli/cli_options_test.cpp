/*
 * Checks how parse_cli_args turns a list of argument strings into a CliOptions or an error, with
 * no file system and no scan. Both tests walk tables: one sets accepted argument lists beside the
 * option values they give, the other sets refused lists beside the exact message. The parser
 * returns a Result, so a row asserts success or failure before it reads value() or error(). The
 * messages hold neither the program's name nor the usage text, which run_cli puts around them.
 */
#include "cli/cli_options.h"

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

TEST(CliOptions, ParsesTheDocumentedForms) {
    struct Case {
        std::vector<std::string> args;
        std::uint64_t threads, top;
        Output output;
        bool cross_mounts;
        std::string folder;
    };
    // Rows give every field, so defaults are pinned too: a lone "dir" means 0 threads, a top of
    // 10, text output and no crossing of mounts. The 0 can't be typed, as --threads starts at 1,
    // so it stands for "not given".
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
        // Stops the test here on a failure, before value() is asked of a Result that holds none.
        ASSERT_TRUE(r) << c.args.back();
        EXPECT_EQ(r.value().threads, c.threads);
        EXPECT_EQ(r.value().top, c.top);
        EXPECT_EQ(r.value().output, c.output);
        EXPECT_EQ(r.value().cross_mounts, c.cross_mounts);
        EXPECT_EQ(r.value().folder, c.folder);
    }
    // Both succeed without a folder, though an empty argument list is refused.
    Result<CliOptions> help = parse_cli_args({"--help"});
    ASSERT_TRUE(help);
    EXPECT_TRUE(help.value().help);
    Result<CliOptions> version = parse_cli_args({"--version"});
    ASSERT_TRUE(version);
    EXPECT_TRUE(version.value().version);

    // The first pair spells out its type so the compiler can deduce the list's element type; the
    // bare braces after it convert to that.
    for (const auto& [args, source] :
         {std::pair<std::vector<std::string>, SourceChoice>{{"dir"}, SourceChoice::Auto},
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
    // The numbers lie just outside the range: 0 and 65 for 1 to 64. "4x" is refused whole, not
    // read as 4. An option at the end with no value gets a shorter message than one given an
    // unusable value, which is quoted back. A flag that takes no value becomes unknown once "=" is
    // attached.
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

}  // namespace
}  // namespace vesk::cli
