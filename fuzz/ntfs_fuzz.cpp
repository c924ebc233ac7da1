// The NTFS reader on hostile bytes. The first byte picks what the rest is:
//   0  a boot sector: a geometry that parses is sound (powers of two, the table inside the volume);
//   1  one file record as on disk: fixups and parsing never read out of range, a parsed record's
//      names and sizes are within what the record can hold, parsing with and without its runs agrees;
//   2  a run list: decoded runs follow each other and stay inside the volume;
//   3  a whole volume: the records after the first byte fill records 16 to 63 of a sound table, and
//      the scan (of the root and of a folder chosen by the input) ends with an error or a tree whose
//      links point up, whose sizes add up and whose file count is its folders'.

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "core/ntfs/ntfs_format.h"
#include "core/ntfs/ntfs_scan.h"
#include "core/saturating.h"
#include "fuzz_check.h"
#include "ntfs/synthetic_volume.h"

namespace {

using vesk::fuzz::FuzzInput;
namespace ntfs = vesk::ntfs;
namespace syn = vesk::ntfs::testing;

void check_boot_sector(const std::string& bytes) {
    std::vector<std::uint8_t> sector(512, 0);
    std::memcpy(sector.data(), bytes.data(), std::min<std::size_t>(bytes.size(), 512));
    auto g = ntfs::parse_boot_sector(sector);
    if (!g) return;
    const ntfs::VolumeGeometry& v = g.value();
    CHECK(std::has_single_bit(v.bytes_per_sector) && v.bytes_per_sector >= 256 && v.bytes_per_sector <= 4096,
          "sector size " << v.bytes_per_sector);
    CHECK(std::has_single_bit(v.cluster_size) && v.cluster_size >= v.bytes_per_sector && v.cluster_size <= (2u << 20),
          "cluster size " << v.cluster_size);
    CHECK(std::has_single_bit(v.record_size) && v.record_size >= 256 && v.record_size <= 65536,
          "record size " << v.record_size);
    CHECK(v.mft_lcn < v.cluster_count(), "table at cluster " << v.mft_lcn << " of " << v.cluster_count());
}

void check_runs(const std::vector<ntfs::DataRun>& runs, std::uint64_t first_vcn, std::uint64_t clusters) {
    std::uint64_t vcn = first_vcn;
    for (const ntfs::DataRun& r : runs) {
        CHECK(r.vcn == vcn && r.length > 0, "run at vcn " << r.vcn << " expected " << vcn);
        if (r.lcn) CHECK(*r.lcn < clusters && r.length <= clusters - *r.lcn, "run at lcn " << *r.lcn);
        vcn += r.length;
    }
}

void check_record(const std::string& bytes) {
    const std::size_t size = std::min<std::size_t>(bytes.size() / 512 * 512, 4096);
    if (size == 0) return;
    std::vector<std::uint8_t> record(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    if (!ntfs::apply_fixups(record, "FILE")) return;
    constexpr std::uint64_t clusters = 1 << 20;
    auto plain = ntfs::parse_record(record, ntfs::ParseOptions{clusters, false});
    auto with_runs = ntfs::parse_record(record, ntfs::ParseOptions{clusters, true});
    if (!plain) return;
    // Decoding the runs may refuse what the plain parse skipped, never the other way round.
    if (!with_runs) return;
    const ntfs::RecordInfo& a = plain.value();
    const ntfs::RecordInfo& b = with_runs.value();
    CHECK(a.names.size() == b.names.size() && a.data.has_value() == b.data.has_value(),
          "the two parses disagree");
    for (const ntfs::FileName& n : a.names) CHECK(n.name.size() <= 255, "a name of " << n.name.size() << " units");
    CHECK(a.names.size() <= size / 0x48, a.names.size() << " names in " << size << " bytes");
    for (const ntfs::NonResident& e : b.data_extents) check_runs(e.runs, e.lowest_vcn, clusters);
}

// The sound part of the volume, made once: boot sector, table and $UpCase; the input's records are
// laid over records 16 to 63 when read.
class OverlaySource final : public ntfs::ByteSource {
public:
    OverlaySource(const std::vector<std::uint8_t>& base, const std::string& records)
        : base_(base), records_(records) {}
    vesk::Result<void> read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (offset > base_.size() || out.size() > base_.size() - offset) return vesk::Error{"past the end"};
        std::memcpy(out.data(), base_.data() + offset, out.size());
        const std::uint64_t first = syn::MFT_LCN * syn::CLUSTER + 16 * syn::RECORD;
        const std::uint64_t lo = std::max<std::uint64_t>(offset, first);
        const std::uint64_t hi = std::min<std::uint64_t>(offset + out.size(), first + records_.size());
        if (lo < hi) std::memcpy(out.data() + (lo - offset), records_.data() + (lo - first), hi - lo);
        return {};
    }

private:
    const std::vector<std::uint8_t>& base_;
    const std::string& records_;
};

const std::vector<std::uint8_t>& base_volume() {
    static const std::vector<std::uint8_t> image = [] {
        syn::Volume v;
        syn::add_upcase(v);
        // Every slot counts as in use, so each record of the input is read.
        for (std::uint64_t n = 16; n < 64; ++n) v.records[n] = std::vector<std::uint8_t>(syn::RECORD, 0);
        return v.image();
    }();
    return image;
}

void check_tree(const vesk::ScanTree& t) {
    std::uint64_t files = 0;
    for (std::size_t id = 0; id < t.nodes.size(); ++id) {
        const vesk::Node& n = t.nodes[id];
        CHECK((id == 0) == !n.parent().has_value(), "node " << id << " parent");
        if (n.parent()) CHECK(*n.parent() < id, "node " << id << " has parent " << *n.parent());
        std::uint64_t sum = n.own_size;
        for (vesk::NodeId c : n.children) {
            CHECK(c < t.nodes.size() && t.nodes[c].parent() == id, "child " << c << " of " << id);
            sum = vesk::sat_add(sum, t.nodes[c].size);
        }
        CHECK(n.size == sum, "node " << id << " size " << n.size << " != " << sum);
        files += n.file_count;
    }
    CHECK(files == t.total_files, "files " << files << " total " << t.total_files);
    CHECK(t.total_folders + 1 == t.nodes.size(), "folder count");
}

void check_volume(FuzzInput& in) {
    std::vector<std::u16string> folder;
    for (std::size_t n = in.below(3); n > 0; --n) {
        const std::string part = in.bytes(8);
        folder.emplace_back(part.begin(), part.end());
    }
    const std::string records = in.rest().substr(0, 48 * syn::RECORD);
    OverlaySource source(base_volume(), records);
    const std::atomic<bool> cancel{false};
    vesk::ScanProgress progress;
    for (const auto& request :
         {ntfs::NtfsScanRequest{{}, "v", &vesk::join_with_slash, "v"}, ntfs::NtfsScanRequest{folder, "v", &vesk::join_with_slash, "v"}}) {
        auto tree = ntfs::scan_ntfs(source, request, cancel, progress);
        CHECK(progress.done, "progress not done");
        if (tree) check_tree(tree.value());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    switch (in.u8() % 4) {
    case 0:
        check_boot_sector(in.rest());
        break;
    case 1:
        check_record(in.rest());
        break;
    case 2: {
        const std::uint64_t first = in.sized_u64();
        const std::string pairs = in.rest();
        auto runs = ntfs::decode_runs(std::span(reinterpret_cast<const std::uint8_t*>(pairs.data()), pairs.size()),
                                      first, 1 << 20);
        if (runs) check_runs(runs.value(), first, 1 << 20);
        break;
    }
    default:
        check_volume(in);
        break;
    }
    return 0;
}
