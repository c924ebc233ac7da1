// The parsers of the NTFS reader on hand-built structures, sound and damaged.
#include "core/ntfs/ntfs_format.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/ntfs/synthetic_volume.h"

namespace vesk::ntfs {
namespace {

using namespace testing;

// The field assertions stand on the sound sector that the refusal cases below start from, so a
// change to the builder that broke it would show here first and not pass as a correct refusal.
TEST(NtfsBootSector, SoundSectorGivesGeometry) {
    auto g = parse_boot_sector(boot_sector(8192));
    ASSERT_TRUE(g.ok()) << g.error().message;
    EXPECT_EQ(g.value().bytes_per_sector, 512u);
    EXPECT_EQ(g.value().cluster_size, CLUSTER);
    EXPECT_EQ(g.value().record_size, RECORD);
    EXPECT_EQ(g.value().mft_lcn, MFT_LCN);
    // The boot sector counts sectors, not clusters: 8192 sectors of 512 bytes are 4 MiB, which is
    // then divided by the cluster size.
    EXPECT_EQ(g.value().cluster_count(), 8192u * 512 / CLUSTER);
}

TEST(NtfsBootSector, LargeClustersAsNegatedPowers) {
    // At 64 KiB a cluster, 2^20 sectors make 8192 clusters, where 8192 sectors would make only 64.
    // The table's cluster number has to lie inside the volume, so the size grows along with the
    // clusters.
    auto b = boot_sector(1 << 20);
    // Read as a signed byte, 0xF0 is -16, and the negated value is the power of two: 2^16 = 65536.
    b[0x0D] = 0xF0;  // 2^16 bytes
    auto g = parse_boot_sector(b);
    ASSERT_TRUE(g.ok()) << g.error().message;
    EXPECT_EQ(g.value().cluster_size, 65536u);
}

// Each case puts one value out of range. The signed bytes follow the rule of the test above: 0xE0
// is -32, for 2^32 bytes, and 0xEA is -22, for 4 MiB. A sector count of 2^64 - 1 is refused
// because its size in bytes no longer fits in 64 bits.
TEST(NtfsBootSector, RefusesWhatIsNotPlainlyNtfs) {
    const std::vector<std::pair<const char*, std::function<void(std::vector<std::uint8_t>&)>>> cases = {
        {"signature", [](auto& b) { b[3] = 'X'; }},
        {"end mark", [](auto& b) { b[511] = 0; }},
        {"sector size 0", [](auto& b) { put16(b, 0x0B, 0); }},
        {"sector size 1000", [](auto& b) { put16(b, 0x0B, 1000); }},
        {"sector size 8192", [](auto& b) { put16(b, 0x0B, 8192); }},
        {"sectors per cluster 0", [](auto& b) { b[0x0D] = 0; }},
        {"sectors per cluster 3", [](auto& b) { b[0x0D] = 3; }},
        {"cluster of 2^32", [](auto& b) { b[0x0D] = 0xE0; }},
        {"cluster of 4 MiB", [](auto& b) { b[0x0D] = 0xEA; }},
        {"reserved sectors", [](auto& b) { put16(b, 0x0E, 1); }},
        {"FAT count", [](auto& b) { b[0x10] = 2; }},
        {"root entries", [](auto& b) { put16(b, 0x11, 512); }},
        {"large sector count", [](auto& b) { put32(b, 0x20, 1); }},
        {"no sectors", [](auto& b) { put64(b, 0x28, 0); }},
        {"sector count overflows", [](auto& b) { put64(b, 0x28, ~0ull); }},
        {"table past the end", [](auto& b) { put64(b, 0x30, 1024); }},
        {"mirror past the end", [](auto& b) { put64(b, 0x38, ~0ull); }},
        {"record 2^7 bytes", [](auto& b) { b[0x40] = static_cast<std::uint8_t>(-7); }},
        {"record 2^17 bytes", [](auto& b) { b[0x40] = static_cast<std::uint8_t>(-17); }},
        {"record of 0 clusters", [](auto& b) { b[0x40] = 0; }},
        {"record of 100 clusters", [](auto& b) { b[0x40] = 100; }},
    };
    for (const auto& [what, corrupt] : cases) {
        // A fresh sound sector for each case keeps the damage from adding up, so a refusal can
        // come only from the change that the label names.
        std::vector<std::uint8_t> b = boot_sector(8192);
        corrupt(b);
        EXPECT_FALSE(parse_boot_sector(b).ok()) << what;
    }
    // The fields and the end mark reach up to byte 511, so the length has to be checked before any
    // of them is read.
    EXPECT_FALSE(parse_boot_sector(std::vector<std::uint8_t>(100)).ok());
}

// On disk the last two bytes of each 512-byte stride hold a sequence number, while the bytes that
// belong there are saved in an array near the record's start. Applying the fixups puts them back
// in place, at 510 and 1022 here.
TEST(NtfsFixups, RestoresTheSavedBytes) {
    std::vector<std::uint8_t> r = record(3, false, {standard_information(0x20)});
    EXPECT_EQ(r[510], 1);  // the sequence number sits at each stride's end on disk
    ASSERT_TRUE(apply_fixups(r, "FILE").ok());
    EXPECT_EQ(r[510], 0);
    EXPECT_EQ(r[1022], 0);
}

// A stride whose end does not match the sequence number was not written together with the rest, as
// with the 7 at 1022 where 1 is expected. The array needs one entry for the number and one for
// each stride, so two strides take 3: a count of 2 is too small. Its offset must be even and keep
// the array clear of both the signature and the stride's own end.
TEST(NtfsFixups, RefusesTornAndMalformedRecords) {
    const std::vector<std::pair<const char*, std::function<void(std::vector<std::uint8_t>&)>>> cases = {
        {"torn second sector", [](auto& r) { r[1022] = 7; }},
        {"signature", [](auto& r) { r[0] = 'B'; }},
        {"count too small", [](auto& r) { put16(r, 6, 2); }},
        {"count too large", [](auto& r) { put16(r, 6, 200); }},
        {"offset odd", [](auto& r) { put16(r, 4, 0x31); }},
        {"offset past the sector", [](auto& r) { put16(r, 4, 510); }},
        {"offset in the signature", [](auto& r) { put16(r, 4, 0); }},
    };
    for (const auto& [what, corrupt] : cases) {
        std::vector<std::uint8_t> r = record(3, false, {standard_information(0x20)});
        corrupt(r);
        EXPECT_FALSE(apply_fixups(r, "FILE").ok()) << what;
    }
    std::vector<std::uint8_t> short_record(100, 0);
    EXPECT_FALSE(apply_fixups(short_record, "FILE").ok());
}

// A record as the table holds it after its fixups were applied.
std::vector<std::uint8_t> fixed(std::vector<std::uint8_t> r) {
    // The record was taken by value, so the fixups change only this copy. EXPECT is used because a
    // fatal ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(apply_fixups(r, "FILE").ok());
    return r;
}

// The third option is left at its default, which keeps every name of a file. The test below passes
// false for it to get the long names alone.
const ParseOptions PARSE{1 << 20, false};

TEST(NtfsRecord, ReadsNamesDataFlagsAndAttributes) {
    const auto r = fixed(record(9, false,
                                {standard_information(0x820), file_name(make_ref(40, 2), u"Long name.txt", 1),
                                 file_name(make_ref(40, 2), u"LONGNA~1.TXT", 2),
                                 file_name(make_ref(41, 1), u"link", 0), resident_data(300)}));
    auto info = parse_record(r, PARSE);
    ASSERT_TRUE(info.ok()) << info.error().message;
    EXPECT_TRUE(info.value().in_use);
    EXPECT_FALSE(info.value().is_directory);
    EXPECT_EQ(info.value().sequence, 9);
    EXPECT_EQ(info.value().attributes, 0x820u);
    // The DOS-only name is kept, marked, for typing a path through it.
    ASSERT_EQ(info.value().names.size(), 3u);
    EXPECT_EQ(info.value().names[0].name, u"Long name.txt");
    // A parent is compared as a whole reference, record number and sequence together, so a number
    // that has since been reused for another file would not match.
    EXPECT_EQ(info.value().names[0].parent, make_ref(40, 2));
    EXPECT_FALSE(info.value().names[0].dos);
    EXPECT_EQ(info.value().names[1].name, u"LONGNA~1.TXT");
    EXPECT_TRUE(info.value().names[1].dos);
    EXPECT_EQ(info.value().names[2].name, u"link");
    EXPECT_FALSE(info.value().names[2].dos);
    ASSERT_TRUE(info.value().data);
    EXPECT_EQ(info.value().data->logical_size, 300u);

    // A file whose names are not spelt out is counted by its long names' parents only.
    auto parents = parse_record(r, ParseOptions{1 << 20, false, false});
    ASSERT_TRUE(parents.ok()) << parents.error().message;
    ASSERT_EQ(parents.value().names.size(), 2u);
    EXPECT_FALSE(parents.value().names[0].dos || parents.value().names[1].dos);
}

TEST(NtfsRecord, HoldsItsOwnNumber) {
    // The 1 here is the record's sequence, not its number. The number is written separately at
    // 0x2C, after the fixups.
    std::vector<std::uint8_t> r = fixed(record(1, false, {standard_information(0x20)}));
    put32(r, 0x2C, 70);
    EXPECT_TRUE(check_record_number(r, 70).ok());
    EXPECT_TRUE(check_record_number(r, (std::uint64_t{1} << 32) + 70).ok());  // the low 32 bits
    const auto wrong = check_record_number(r, 71);
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(in_record(71, wrong.error()).message,
              "The volume's file table is damaged (record 71: it says it is record 70).");
    put16(r, 4, 0x2A);  // an older record: its header ends before a number
    EXPECT_TRUE(check_record_number(r, 71).ok());
    // With the longer header back, the number 70 can be read again, so only the cleared in-use
    // flag can explain why 71 passes.
    put16(r, 4, 0x30);
    put16(r, 0x16, 0);  // not in use
    EXPECT_TRUE(check_record_number(r, 71).ok());
}

TEST(NtfsErrors, OneSentenceWhateverTheRecord) {
    EXPECT_EQ(damaged("bad attribute length").message,
              "The volume's file table is damaged (bad attribute length).");
    EXPECT_EQ(in_record(64, damaged("bad attribute length")).message,
              "The volume's file table is damaged (record 64: bad attribute length).");
    // A failed read is not damage to the table, so in_record leaves its message as it is and adds
    // no record number.
    EXPECT_EQ(in_record(64, Error{"The volume could not be read at offset 4096."}).message,
              "The volume could not be read at offset 4096.");
}

// The stream has sizes of its own (40000 and 40960), so taking it for the file's data would show
// in the results. Its name also keeps it from counting as a second unnamed data attribute, which
// is refused further down.
TEST(NtfsRecord, NonResidentDataWithCompressedSizeAndNamedStreamsLeftOut) {
    const auto runs = one_run(10, 100);
    const auto r = fixed(record(
        1, false,
        {standard_information(0x800), Attr::nonresident(attr_type::DATA, 0, 15, 65536, 60000, runs, 8192),
         Attr::nonresident(attr_type::DATA, 0, 9, 40960, 40000, runs, std::nullopt, u"stream")}));
    auto info = parse_record(r, PARSE);
    ASSERT_TRUE(info.ok()) << info.error().message;
    ASSERT_TRUE(info.value().data);
    EXPECT_EQ(info.value().data->logical_size, 60000u);
    EXPECT_EQ(info.value().data->allocated_size, 65536u);
    EXPECT_EQ(info.value().data->compressed_size, 8192u);
}

// An unused record is a normal find, not an error. The name it still carries must not come
// through, or deleted files would appear in the listing.
TEST(NtfsRecord, UnusedRecordReadsAsNothing) {
    const auto r = fixed(record(1, false, {file_name(Volume::root(), u"gone")}, 0, false));
    auto info = parse_record(r, PARSE);
    ASSERT_TRUE(info.ok());
    EXPECT_FALSE(info.value().in_use);
    EXPECT_TRUE(info.value().names.empty());
}

// The first attribute starts at 0x38, with its length at +4, its name length at +9, its value
// length at +0x10 and its value offset at +0x14. Lengths must be above zero, multiples of 8 and
// inside the record, since the parser steps by them from one attribute to the next.
TEST(NtfsRecord, RefusesAttributesThatDoNotFit) {
    const std::vector<std::pair<const char*, std::function<void(std::vector<std::uint8_t>&)>>> cases = {
        {"attribute length 0", [](auto& r) { put32(r, 0x38 + 4, 0); }},
        {"attribute length past the record", [](auto& r) { put32(r, 0x38 + 4, 0x10000); }},
        {"attribute length unaligned", [](auto& r) { put32(r, 0x38 + 4, 0x61); }},
        {"first attribute past bytes in use", [](auto& r) { put16(r, 0x14, 0x3F8); }},
        {"first attribute inside the header", [](auto& r) { put16(r, 0x14, 0x10); }},
        {"bytes in use past the record", [](auto& r) { put32(r, 0x18, 5000); }},
        {"value past its attribute", [](auto& r) { put32(r, 0x38 + 0x10, 0x1000); }},
        {"value offset past its attribute", [](auto& r) { put16(r, 0x38 + 0x14, 0x1000); }},
        {"name past its attribute", [](auto& r) { r[0x38 + 9] = 200; }},
        {"no end marker",
         [](auto& r) {
             // From 0x98 up to 0x3F0 every 8 bytes become a type of 0x10 with a length of 0, which
             // wipes out the end marker.
             for (std::size_t i = 0x38 + 0x60; i < 0x3F0; i += 8) put32(r, i, 0x10), put32(r, i + 4, 0);
         }},
    };
    for (const auto& [what, corrupt] : cases) {
        // The damage is done after the fixups, so it is parse_record that has to notice it.
        auto r = fixed(record(1, false, {standard_information(0x20), file_name(Volume::root(), u"a")}));
        corrupt(r);
        EXPECT_FALSE(parse_record(r, PARSE).ok()) << what;
    }
}

TEST(NtfsRecord, RefusesFileNamePastItsValue) {
    Attr name = file_name(Volume::root(), u"abc");
    // The value starts 0x18 bytes into the attribute and its name length is at 0x40 in the value.
    // 100 UTF-16 units need 200 bytes where "abc" has 6, while the attribute's own lengths remain
    // sound, so only a check against the value can catch it.
    name.bytes[0x18 + 0x40] = 100;  // 100 characters in a value that holds 3
    auto r = fixed(record(1, false, {name}));
    EXPECT_FALSE(parse_record(r, PARSE).ok());
}

// With two unnamed data attributes there is no telling whether the file's size is 10 or 20, so the
// record is refused and neither is picked.
TEST(NtfsRecord, RefusesTwoUnnamedDataAttributes) {
    auto r = fixed(record(1, false, {resident_data(10), resident_data(20)}));
    EXPECT_FALSE(parse_record(r, PARSE).ok());
}

// In each header byte the low half gives the size of the length field and the high half that of
// the offset field. No offset field means a hole, which takes up 8 clusters of the file (16 to 23)
// but leaves the base at 100 for the next offset.
TEST(NtfsRuns, DecodesRelativeOffsetsAndHoles) {
    // 16 clusters at 100, a hole of 8, 4 clusters at 100 - 40 = 60.
    const std::vector<std::uint8_t> pairs{0x11, 16, 100, 0x01, 8, 0x11, 4, static_cast<std::uint8_t>(-40), 0};
    auto runs = decode_runs(pairs, 0, 1000);
    ASSERT_TRUE(runs.ok()) << runs.error().message;
    ASSERT_EQ(runs.value().size(), 3u);
    EXPECT_EQ(runs.value()[0].lcn, 100u);
    EXPECT_EQ(runs.value()[1].vcn, 16u);
    EXPECT_FALSE(runs.value()[1].lcn);
    EXPECT_EQ(runs.value()[2].vcn, 24u);
    EXPECT_EQ(runs.value()[2].lcn, 60u);
}

// Every run must end inside the 1000 clusters given. For {0x21, 0xFF, 0xE0, 0x03} the start, 0x3E0
// = 992, is still inside, but 255 clusters from there end at 1247. A first offset of -10 counts
// from 0 and so falls below the volume.
TEST(NtfsRuns, RefusesRunsThatOverflowOrLeaveTheVolume) {
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"no end", {0x11, 4, 10}},
        {"empty", {}},
        {"length field 0", {0x10, 5, 0}},
        {"length field 9 bytes", {0x19, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"offset field 9 bytes", {0x91, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"field past the end", {0x44, 1, 0}},
        {"length 0", {0x11, 0, 10, 0}},
        {"negative cluster", {0x11, 4, static_cast<std::uint8_t>(-10), 0}},
        {"past the volume", {0x12, 4, 0xFF, 0x0F, 0}},
        {"length past the volume", {0x21, 0xFF, 0xE0, 0x03, 0}},
        {"vcn overflows", {0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x18, 0xFF, 0xFF, 0xFF, 0xFF,
                           0xFF, 0xFF, 0xFF, 0x7F, 0x08, 1,    1,    1,    1,    1,    1,    1,    1,    0}},
        {"offset overflows", {0x81, 1,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x81,
                              1,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0}},
    };
    for (const auto& [what, pairs] : cases) EXPECT_FALSE(decode_runs(pairs, 0, 1000).ok()) << what;
    // Three holes of one cluster each are well formed and touch no cluster of the volume, so the
    // limit of 2 runs is what refuses them.
    const std::vector<std::uint8_t> many{0x01, 1, 0x01, 1, 0x01, 1, 0};
    EXPECT_FALSE(decode_runs(many, 0, 1000, 2).ok());
}

TEST(NtfsAttributeList, EntriesAndTheirBounds) {
    const Attr list =
        attribute_list({{attr_type::FILE_NAME, make_ref(70, 3)}, {attr_type::DATA, make_ref(71, 1)}});
    // The list's value follows the 0x18-byte attribute header, and its 0x40 bytes hold two entries
    // of 0x20. The span only points into list.bytes, so list has to outlive it.
    const std::span<const std::uint8_t> value(list.bytes.data() + 0x18, 0x40);
    auto entries = parse_attribute_list(value);
    ASSERT_TRUE(entries.ok());
    ASSERT_EQ(entries.value().size(), 2u);
    EXPECT_EQ(entries.value()[1].record, make_ref(71, 1));

    std::vector<std::uint8_t> bad(value.begin(), value.end());
    put16(bad, 4, 0);  // an entry of length 0 would never advance
    EXPECT_FALSE(parse_attribute_list(bad).ok());
    // 0x100 is more than the 0x40 bytes of the whole value, so the entry would run past its end.
    put16(bad, 4, 0x100);
    EXPECT_FALSE(parse_attribute_list(bad).ok());
    EXPECT_FALSE(parse_attribute_list(std::span(bad).first(10)).ok());
}

}  // namespace
}  // namespace vesk::ntfs
