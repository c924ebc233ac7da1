/*
 * Checks the lists of largest files and of file types: the UTC time they print, the options that
 * ask for them, and the lists themselves. These are compared first with exact text for a small
 * fake tree, then through the built program's CSV and JSON with a separate walk of a real folder.
 * The walk comes before the program runs, and sizes and times must agree exactly, so nothing in
 * the folder may change in between.
 */
#include "cli/file_lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "cli/cli_options.h"
#include "platform_posix/temp_dir.h"
#include "support/fake_file_system.h"
#include "support/scan_once.h"

namespace vesk::cli {
namespace {

TEST(Iso8601Utc, WritesTheCivilDateAndTime) {
    struct Case {
        std::int64_t seconds;
        std::string_view text;
    };
    // The rows sit at edges. For -1 the division into days must round down, to day -1 and second
    // 86399, as rounding towards zero would land in 1970. The year 2000 has a 29 February because
    // it divides by 400. The last row is the final second with a four-digit year.
    const Case cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {-1, "1969-12-31T23:59:59Z"},
        {951782400, "2000-02-29T00:00:00Z"},
        {1798243323, "2026-12-26T00:02:03Z"},
        {-11644473600, "1601-01-01T00:00:00Z"},
        {253402300799, "9999-12-31T23:59:59Z"},
    };
    for (const Case& c : cases) EXPECT_EQ(iso8601_utc(c.seconds), c.text) << c.seconds;
}

TEST(FileListsArgs, LargestTakesOneToTheCapAndTypesStandsAlone) {
    auto ok = parse_cli_args({"--largest", "1000", "--types", "x"});
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok.value().lists.largest, 1000u);
    EXPECT_TRUE(ok.value().lists.types);
    // 0 and 1001 lie one step outside the range, and the 1000 accepted above shows that the cap
    // itself is allowed.
    for (const char* bad : {"0", "1001", "-1", "ten"}) {
        auto r = parse_cli_args({"--largest", bad, "x"});
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error().message,
                  std::string("--largest needs a number from 1 to 1000, not \"") + bad + "\"");
    }
}

TEST(FileListsOutput, NamesAreEscapedAsFolderNamesAndTypesCannotBeMistaken) {
    testing::FakeFileSystem fs;
    fs.add_file("d\\x/a\nb.Mp4", 8192);
    fs.add_file("d\\x/plain", 4096);
    fs.add_file("z/x.no extension", 4096);
    const ScanTree tree = testing::scan_once(fs, fs.root(), 2);
    const std::string text = file_lists_text(tree, {2, true});
    // Only two of the three files are listed; plain ties at 4096 bytes with the file in z. Sizes
    // use units of 1000, so 8192 prints as 8.19 KB. Types are lower-cased, and a real extension
    // keeps its dot, which sets a file ending in ".no extension" apart from one without any.
    EXPECT_EQ(text,
              "\nLargest files\n"
              "   8.19 KB  2020-09-13T14:43:12Z  root/d\\\\x/a\\nb.Mp4\n"
              "   4.10 KB  2020-09-13T13:34:56Z  root/d\\\\x/plain\n"
              "\nTypes\n"
              "   8.19 KB            1          video  .mp4\n"
              "   4.10 KB            1          other  no extension\n"
              "   4.10 KB            1          other  .no extension\n")
        << text;
}

// vesk-cli end to end against a walk of the same tree: the same files, sizes and types.
TEST(FileListsProgram, AgreesWithAWalkOfTheTree) {
    testing::TempDir d;
    std::uint64_t n = 0;
    // Sizes climb from 5000 to 40000. The names cover capitals, two dots, a leading dot, a
    // trailing dot and letters outside ASCII.
    for (const char* name : {"a/movie.MKV", "a/b/notes.txt", "a/b/c/arc.tar.gz", "x/.profile", "x/y.",
                             "top.bin", "a/b/c/d/e/deep.iso", "x/Ä.ÉXT"})
        d.write(name, 5000 * ++n);
    // From 0 to 3900 bytes, so an empty file has to be listed too.
    for (int i = 0; i < 40; ++i)
        d.write("many/f" + std::to_string(i) + ".log", 100 * static_cast<std::uint64_t>(i));

    struct Walked {
        std::uint64_t size;
        std::int64_t modified;
    };
    std::map<std::string, Walked> files;
    std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> types;
    for (const auto& e : std::filesystem::recursive_directory_iterator(d.path())) {
        if (!e.is_regular_file()) continue;
        struct stat st {};
        ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
        // Space on disk, not length: st_blocks counts units of 512 bytes, so a file that takes two
        // blocks of 4096 has 16 units and a size of 8192.
        const auto size = static_cast<std::uint64_t>(st.st_blocks) * 512;
        files[e.path().string()] = {size, static_cast<std::int64_t>(st.st_mtime)};
        // Groups with the project's own extension_of, so the comparison tests the sums and not how
        // an extension is cut from a name.
        auto& t = types[extension_of(e.path().filename().string())];
        t.first += size;
        ++t.second;
    }

    // The cap of 1000 is far above the 48 files written, so the list has to hold them all.
    const std::string command = std::string(VESK_CLI_PATH) + " --csv --largest 1000 '" + d.path() + "'";
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, got);
    ASSERT_EQ(WEXITSTATUS(::pclose(p)), 0) << out;
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "path,size,modified\r");
    std::size_t listed = 0;
    // Starts at the highest value so the first file passes the check that sizes don't rise. Equal
    // neighbours are allowed.
    std::uint64_t previous = UINT64_MAX;
    while (std::getline(lines, line)) {
        ASSERT_FALSE(line.empty());
        line.pop_back();  // CR
        // Splits from the right, because the last two fields hold no comma while a path might. The
        // lookup works as the names written above need neither quotes nor escapes.
        const std::size_t modified_at = line.rfind(','), size_at = line.rfind(',', modified_at - 1);
        const std::string path = line.substr(0, size_at);
        const std::uint64_t size = std::stoull(line.substr(size_at + 1, modified_at - size_at - 1));
        const auto it = files.find(path);
        ASSERT_NE(it, files.end()) << path;
        EXPECT_EQ(it->second.size, size) << path;
        EXPECT_EQ(line.substr(modified_at + 1), iso8601_utc(it->second.modified)) << path;
        EXPECT_LE(size, previous);
        previous = size;
        ++listed;
    }
    // The loop shows that what is listed exists on disk; the count catches files left out.
    EXPECT_EQ(listed, files.size());

    // A second run, as one CSV table can't hold both lists.
    const std::string json_command =
        std::string(VESK_CLI_PATH) + " --json --top 0 --types '" + d.path() + "'";
    p = ::popen(json_command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    out.clear();
    for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, got);
    ASSERT_EQ(WEXITSTATUS(::pclose(p)), 0);
    // Matches each entry whole, so extension, category, size and count must agree together. The
    // order of entries is left open.
    for (const auto& [ext, t] : types) {
        std::string entry =
            "{\"extension\":\"" + ext + "\",\"category\":\"" + std::string(category_name(category_of(ext))) +
            "\",\"size\":" + std::to_string(t.first) + ",\"files\":" + std::to_string(t.second) + "}";
        EXPECT_NE(out.find(entry), std::string::npos) << entry << "\n" << out;
    }
}

}  // namespace
}  // namespace vesk::cli
