/*
 * Tests reading a volume through whole sectors, with ordinary files standing in for the volume,
 * and the system's answers about drives and links. PatternFile writes bytes whose values follow
 * from their offsets, and holds_pattern checks a buffer against the offset it was read from, so
 * data from the wrong place shows up. The last tests use a link fixture that must lie beside the
 * test program.
 */
#include "platform_win/mft/volume_source.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "platform_win/mft/win_volume_access.h"

namespace vesk::mft {
namespace {

// Cuts the program's own path at its last backslash, so the result doesn't depend on the current
// directory.
std::wstring beside_the_test(const std::wstring& name) {
    wchar_t exe[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::wstring path(exe, n);
    return path.substr(0, path.rfind(L'\\')) + L"\\" + name;
}

// A file of `size` bytes, byte i holding i mod 251, removed with the object.
class PatternFile {
public:
    // The size is part of the name, so files of different sizes don't overwrite each other.
    explicit PatternFile(std::size_t size)
        : path_(beside_the_test(L"pattern-" + std::to_wstring(size) + L".bin")) {
        std::vector<std::uint8_t> bytes(size);
        // 251 doesn't divide a sector size, so a read shifted by a sector is noticed: byte 512
        // holds 10, not 0.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
        const HANDLE h = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        CloseHandle(h);
    }
    ~PatternFile() { DeleteFileW(path_.c_str()); }
    PatternFile(const PatternFile&) = delete;
    PatternFile& operator=(const PatternFile&) = delete;
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

// `from` is the file offset of the first byte in the buffer. An empty buffer matches.
bool holds_pattern(const std::vector<std::uint8_t>& bytes, std::uint64_t from) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] != static_cast<std::uint8_t>((from + i) % 251)) return false;
    return true;
}

TEST(VolumeSource, ReadsAnyRangeThroughWholeSectors) {
    const PatternFile file(3 * 4096 + 100);  // its last sector is short, as a volume's never is
    auto opened = open_volume_source(file.path(), 4096);
    ASSERT_TRUE(opened) << opened.error().message;
    ntfs::ByteSource& source = *opened.value();
    struct Case {
        std::uint64_t offset, size;
        bool ok;
    };
    // The file has 12388 bytes. Reading 98 bytes at 12290 ends exactly there and succeeds; 99
    // bytes go one past the end and fail. The 20 bytes at 4090 cross the sector border at 4096, so
    // they need two sectors.
    for (const Case& c : {Case{0, 512, true}, Case{4096, 8192, true}, Case{3, 100, true},
                          Case{4090, 20, true}, Case{12288, 100, true}, Case{12290, 98, true},
                          Case{12290, 99, false}, Case{1u << 20, 16, false}, Case{0, 0, true}}) {
        // Filled beforehand so that a read which reports success without writing the buffer fails
        // the pattern check.
        std::vector<std::uint8_t> out(c.size, 0xEE);
        const Result<void> r = source.read_at(c.offset, out);
        EXPECT_EQ(r.ok(), c.ok) << c.offset << "+" << c.size << (r ? "" : ": " + r.error().message);
        if (r) {
            EXPECT_TRUE(holds_pattern(out, c.offset)) << c.offset << "+" << c.size;
        }
    }
}

TEST(VolumeSource, LargeReadsComeInPieces) {
    const PatternFile file(40u << 20);  // more than one request's worth
    auto opened = open_volume_source(file.path(), 512);
    ASSERT_TRUE(opened);
    // Starts 512 bytes in and stops 512 bytes before the end. A piece put in the wrong place would
    // break the pattern.
    std::vector<std::uint8_t> out((40u << 20) - 1024);
    ASSERT_TRUE(opened.value()->read_at(512, out));
    EXPECT_TRUE(holds_pattern(out, 512));
}

TEST(VolumeSource, AMissingVolumeSaysWhy) {
    auto opened = open_volume_source(L"\\\\.\\Q:", 4096);
    ASSERT_FALSE(opened);
    EXPECT_FALSE(opened.error().message.empty());
    // A drive that isn't there must not look like missing rights, which call for another message.
    EXPECT_FALSE(opened.error().access_denied);
}

TEST(WinVolumeAccess, FactsOfADriveAndLinksOnTheWay) {
    const WinVolumeAccess access;
    // Wine's C: is a folder of the prefix: NTFS by name, a fixed drive, but its root is no table's root.
    const Result<VolumeFacts> c = access.volume_facts(L"C:\\");
    ASSERT_TRUE(c) << c.error().message;
    EXPECT_EQ(c.value().kind, DriveKind::Fixed);
    EXPECT_TRUE(table_refusal(c.value(), "C:").has_value());

    const std::wstring fixture = beside_the_test(L"mft-link-fixture");
    EXPECT_FALSE(access.is_link_or_unknown(fixture + L"\\plain"));
    EXPECT_TRUE(access.is_link_or_unknown(fixture + L"\\link"));
    // A folder that can't be looked at counts as a link, so the doubtful case falls on the
    // refusing side.
    EXPECT_TRUE(access.is_link_or_unknown(fixture + L"\\missing"));
}

TEST(MakeMftScan, ListsWhatIsNotOnAnNtfsRoot) {
    const std::shared_ptr<const FastScan> scan = make_mft_scan();
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->source(), ScanSource::Mft);
    const std::atomic<bool> cancel{false};
    ScanProgress progress;
    const auto r = scan->scan(beside_the_test(L"mft-link-fixture"), &join_with_slash, cancel, progress);
    ASSERT_FALSE(r);
    // The cancel flag is never set, so the refusal has to arrive as a failure with a message and
    // not as a stop.
    EXPECT_FALSE(r.error().is_cancelled());
    EXPECT_FALSE(r.error().message.empty());
}

}  // namespace
}  // namespace vesk::mft
