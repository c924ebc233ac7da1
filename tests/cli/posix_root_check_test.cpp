/*
 * Checks which paths are accepted as a root folder, by comparing the failure's text, or its
 * absence, for real entries in a temporary folder.
 */
#include "cli/posix_root_check.h"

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

TEST(PosixRootCheck, TellsAMissingPathAndAFileFromAFolder) {
    testing::TempDir d;
    d.write("file", 1);
    // The link points at the very folder that holds it, so it leads to a folder without a second
    // one being made.
    d.symlink(d.path(), "link");
    using testing::failure_text;
    EXPECT_EQ(failure_text(posix_root_problem(d.path())), std::nullopt);
    // A link to a folder is followed at the root.
    EXPECT_EQ(failure_text(posix_root_problem(d / "link")), std::nullopt);
    EXPECT_EQ(failure_text(posix_root_problem(d / "gone")), "no such folder: " + d / "gone");
    EXPECT_EQ(failure_text(posix_root_problem("")), "no such folder: ");
    EXPECT_EQ(failure_text(posix_root_problem(d / "file")), "not a folder: " + d / "file");
    // This path runs through a plain file, so nothing can exist there: it is reported as missing,
    // while the file named directly gets the other message.
    EXPECT_EQ(failure_text(posix_root_problem(d / "file/x")), "no such folder: " + d / "file/x");
}

}  // namespace
}  // namespace vesk::cli
