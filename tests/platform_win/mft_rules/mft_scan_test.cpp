/*
 * Tests the decisions MftScan takes around a table reader, without a real volume. Fixture joins a
 * scan to a fake system and a fake reader, and each test sets up either fake, calls run, and looks
 * at the result, the requests the reader got and the drives that were opened. Together the tests
 * fix which refusals come before the volume is opened, how each is worded, and that a stop is told
 * apart from a failure.
 */
#include "platform_win/mft_rules/mft_scan.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform_win/fs_rules/wide.h"
#include "support/fake_fast_scan.h"

namespace vesk::mft {
namespace {

using testing::wide;

// A volume that answers every read with zeros; the fake reader below never looks at it anyway.
class ZeroSource : public ntfs::ByteSource {
public:
    Result<void> read_at(std::uint64_t, std::span<std::uint8_t> out) override {
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        return {};
    }
};

// The system as a scan from the table sees it, from a fixture.
class FakeVolumeAccess : public VolumeAccess {
public:
    std::map<WidePath, VolumeFacts> drives;  // by root; a missing one fails
    std::set<WidePath> links;
    std::optional<VolumeOpenError> open_error;
    // Mutable because open_volume is const but has to log its calls.
    mutable std::vector<WideChar> opened;

    Result<VolumeFacts> volume_facts(const WidePath& root) const override {
        const auto it = drives.find(root);
        if (it == drives.end()) return Error{"The device is not ready."};
        return it->second;
    }
    bool is_link_or_unknown(const WidePath& folder) const override { return links.contains(folder); }
    Result<std::unique_ptr<ntfs::ByteSource>, VolumeOpenError> open_volume(WideChar drive) const override {
        // Logged before the error is returned, so a refused attempt counts as opened too.
        opened.push_back(drive);
        if (open_error) return *open_error;
        return std::unique_ptr<ntfs::ByteSource>(std::make_unique<ZeroSource>());
    }
};

// The reader lambda holds `this`, so a Fixture has to stay where it was built. `access` is
// declared before `scan`, whose initialiser copies the pointer.
struct Fixture {
    std::shared_ptr<FakeVolumeAccess> access = std::make_shared<FakeVolumeAccess>();
    std::vector<ntfs::NtfsScanRequest> requests;
    std::optional<std::string> reader_error;
    bool reader_cancels = false;
    MftScan scan{access,
                 [this](ntfs::ByteSource&, const ntfs::NtfsScanRequest& request, const std::atomic<bool>&,
                        ScanProgress& progress) -> Result<ScanTree> {
                     requests.push_back(request);
                     // A stop is reported both in the progress and as an error. The scan is
                     // expected to go by the stop and not pass on the text as a failure.
                     if (reader_cancels) {
                         progress.cancelled = true;
                         return Error{"cancelled"};
                     }
                     if (reader_error) return Error{*reader_error};
                     return testing::small_fast_tree();
                 }};

    // One good drive to start from: a fixed NTFS volume whose root has index 5. Tests spoil the
    // part they are about.
    Fixture() { access->drives[wide(u"N:\\")] = VolumeFacts{wide(u"NTFS"), DriveKind::Fixed, 5}; }

    // The flag is fixed before the scan starts, so `cancelled` means a stop that came before any
    // work.
    Result<ScanTree, FastScanError> run(std::u16string_view root, bool cancelled = false) {
        const std::atomic<bool> cancel{cancelled};
        ScanProgress progress;
        return scan.scan(path_of(root), &join_with_slash, cancel, progress);
    }
    static PlatformPath path_of(std::u16string_view units) {
#ifdef _WIN32
        // wchar_t has 16 bits on Windows, so units are copied one by one; elsewhere a native path
        // is UTF-8 and needs converting.
        return PlatformPath(units.begin(), units.end());
#else
        return utf16_to_utf8(units);
#endif
    }
};

// Folds the three outcomes into one string, so a test can compare any of them and a mismatch shows
// what came instead.
std::string unavailable(const Result<ScanTree, FastScanError>& r) {
    if (r) return "(a tree)";
    if (r.error().is_cancelled()) return "(cancelled)";
    return r.error().message;
}

TEST(MftScan, AsksTheReaderForTheFolderBelowTheRoot) {
    Fixture f;
    // The lowercase drive is opened as N, while root_path keeps the spelling of the caller. Just
    // the names below the root go into `folder`.
    const Result<ScanTree, FastScanError> r = f.run(u"n:\\Users\\J\u00F6rg\\\U0001F600");
    ASSERT_TRUE(r) << unavailable(r);
    ASSERT_EQ(f.requests.size(), 1u);
    EXPECT_EQ(f.requests[0].folder, (std::vector<std::u16string>{u"Users", u"J\u00F6rg", u"\U0001F600"}));
    EXPECT_EQ(f.requests[0].root_path, Fixture::path_of(u"n:\\Users\\J\u00F6rg\\\U0001F600"));
    EXPECT_EQ(f.requests[0].join_rule, &join_with_slash);
    EXPECT_EQ(f.access->opened, std::vector<WideChar>{u'N'});
    EXPECT_EQ(r.value().total_files, 3u);

    ASSERT_TRUE(f.run(u"N:\\"));
    // The drive's root has no names below it, and the empty list asks for the whole volume.
    EXPECT_TRUE(f.requests.back().folder.empty());
}

TEST(MftScan, SaysWhyAFolderIsListedInstead) {
    // `opened` tells whether the volume should have been touched: false for what the path, the
    // drive's facts or the links already rule out, true for failures while opening or reading. For
    // N:\a\b\c with a link at N:\a\b, the message names the link and not the folder asked for.
    struct Case {
        const char* what;
        std::u16string root;
        std::function<void(Fixture&)> setup;
        std::string message;
        bool opened;
    };
    const Case cases[] = {
        {"a network share", u"\\\\server\\share\\x", [](Fixture&) {},
         "only folders on a drive letter are read from the MFT", false},
        {"an unknown drive", u"Q:\\x", [](Fixture&) {},
         "drive Q: can't be looked at: The device is not ready.", false},
        {"FAT", u"N:\\x", [](Fixture& f) { f.access->drives[wide(u"N:\\")].file_system = wide(u"FAT32"); },
         "N: is not an NTFS volume (it is FAT32)", false},
        {"a junction on the way", u"N:\\a\\b\\c",
         [](Fixture& f) { f.access->links.insert(wide(u"N:\\a\\b")); },
         "N:\\a\\b is a link (or can't be looked at); the MFT holds the link, not what it leads to", false},
        {"the folder itself a link", u"N:\\a", [](Fixture& f) { f.access->links.insert(wide(u"N:\\a")); },
         "N:\\a is a link (or can't be looked at); the MFT holds the link, not what it leads to", false},
        {"not elevated", u"N:\\a",
         [](Fixture& f) {
             // The true flag marks missing rights, and this is what adds the hint about an
             // elevated process.
             f.access->open_error = VolumeOpenError{"Access is denied.", true};
         },
         "the volume N: can't be opened for reading: Access is denied. (reading the MFT needs an elevated "
         "process: "
         "run as administrator)",
         true},
        {"locked", u"N:\\a",
         [](Fixture& f) {
             // With the flag false the system's message stands alone, since elevation would not
             // help.
             f.access->open_error = VolumeOpenError{"The volume is locked.", false};
         },
         "the volume N: can't be opened for reading: The volume is locked.", true},
        {"a table the reader refuses", u"N:\\a", [](Fixture& f) { f.reader_error = "no such folder: a"; },
         "the MFT of N: can't be read: no such folder: a", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, so one case's links, errors and log don't reach the next.
        Fixture f;
        c.setup(f);
        const Result<ScanTree, FastScanError> r = f.run(c.root);
        EXPECT_EQ(unavailable(r), c.message);
        EXPECT_EQ(!f.access->opened.empty(), c.opened);
    }
}

TEST(MftScan, ACancellationIsNoFailure) {
    Fixture f;
    // A stop that is already set must end the scan before it opens the volume.
    EXPECT_EQ(unavailable(f.run(u"N:\\a", true)), "(cancelled)");
    EXPECT_TRUE(f.access->opened.empty()) << "the volume was opened after a stop";
    // The second run stops inside the reader, after the volume was opened, and must give the same
    // outcome.
    f.reader_cancels = true;
    EXPECT_EQ(unavailable(f.run(u"N:\\a")), "(cancelled)");
}

}  // namespace
}  // namespace vesk::mft
