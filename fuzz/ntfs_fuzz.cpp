// The NTFS reader on hostile bytes. The first byte picks what the rest is:
//   0  a boot sector: a geometry that parses is sound (powers of two, the table inside the volume);
//   1  one file record as on disk: fixups and parsing never read out of range, a parsed record's
//      names and sizes are within what the record can hold, parsing with and without its runs agrees;
//   2  a run list: decoded runs follow each other and stay inside the volume;
//   3  a whole volume: the records after the first byte fill records 16 to 63 of a sound table, and
//      the scan (of the root and of a folder chosen by the input) ends with an error or a tree whose
//      links point up, whose sizes add up and whose file count is its folders';
//   4  the same with the table's own layout from the input too: its boot sector and record 0 (where
//      that boot sector puts it), and whether the image is a sparse file as large as the boot sector
//      claims (up to 64 GiB). A layout that reads has runs that start at the boot sector's cluster and
//      map no cluster twice, a record count within the volume and the bitmap, and a bitmap no longer
//      than the table needs. Hangs and huge allocations are findings too (fuzz/ntfs.options).

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "core/ntfs/ntfs_format.h"
#include "core/ntfs/ntfs_scan.h"
#include "core/ntfs/ntfs_volume.h"
#include "core/ntfs/synthetic_volume.h"
#include "core/saturating.h"
#include "fuzz_check.h"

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
    CHECK(std::has_single_bit(v.cluster_size) && v.cluster_size >= v.bytes_per_sector &&
              v.cluster_size <= (2u << 20),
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
    for (const ntfs::FileName& n : a.names)
        CHECK(n.name.size() <= 255, "a name of " << n.name.size() << " units");
    CHECK(a.names.size() <= size / 0x48, a.names.size() << " names in " << size << " bytes");
    for (const ntfs::NonResident& e : b.data_extents) check_runs(e.runs, e.lowest_vcn, clusters);
}

// The sound part of the volume, made once: boot sector, table and $UpCase; the input's bytes are laid
// over it where they belong when read (records 16 to 63, and in mode 4 the boot sector and record 0).
// With `size` past the base, the image reads as zeros up to it, as a sparse file does.
class OverlaySource final : public ntfs::ByteSource {
public:
    struct Piece {
        std::uint64_t at;
        std::string bytes;
    };
    OverlaySource(const std::vector<std::uint8_t>& base, std::vector<Piece> pieces, std::uint64_t size = 0)
        : base_(base), pieces_(std::move(pieces)), size_(std::max<std::uint64_t>(size, base.size())) {}
    vesk::Result<void> read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (offset > size_ || out.size() > size_ - offset) return vesk::Error{"past the end"};
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        if (offset < base_.size())
            std::memcpy(out.data(), base_.data() + offset,
                        std::min<std::uint64_t>(out.size(), base_.size() - offset));
        for (const Piece& p : pieces_) {
            if (p.at > UINT64_MAX - p.bytes.size()) continue;
            const std::uint64_t lo = std::max<std::uint64_t>(offset, p.at);
            const std::uint64_t hi = std::min<std::uint64_t>(offset + out.size(), p.at + p.bytes.size());
            if (lo < hi) std::memcpy(out.data() + (lo - offset), p.bytes.data() + (lo - p.at), hi - lo);
        }
        return {};
    }

private:
    const std::vector<std::uint8_t>& base_;
    std::vector<Piece> pieces_;
    std::uint64_t size_;
};

constexpr std::uint64_t FIRST_INPUT_RECORD_AT = syn::MFT_LCN * syn::CLUSTER + 16 * syn::RECORD;
// A sparse image is at most this large, so that a table the size of the image stays within what a
// fuzz run may allocate (a bitmap of 8 MiB).
constexpr std::uint64_t MAX_SPARSE_IMAGE = std::uint64_t{1} << 36;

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

// What a table layout that reads must be, however its boot sector and record 0 were made.
void check_layout(ntfs::ByteSource& source) {
    auto layout = ntfs::read_mft_layout(source);
    if (!layout) return;
    const ntfs::MftLayout& m = layout.value();
    const ntfs::VolumeGeometry& g = m.geometry;
    CHECK(!m.runs.empty() && m.runs.front().lcn == g.mft_lcn, "the table's runs start elsewhere");
    std::vector<std::pair<std::uint64_t, std::uint64_t>> clusters;
    for (const ntfs::DataRun& r : m.runs) {
        CHECK(r.lcn && *r.lcn < g.cluster_count() && r.length <= g.cluster_count() - *r.lcn,
              "run of " << r.length << " at " << (r.lcn ? *r.lcn : 0) << " in " << g.cluster_count());
        clusters.emplace_back(*r.lcn, *r.lcn + r.length);
    }
    std::sort(clusters.begin(), clusters.end());
    for (std::size_t i = 1; i < clusters.size(); ++i)
        CHECK(clusters[i].first >= clusters[i - 1].second, "runs overlap at cluster " << clusters[i].first);
    CHECK(m.record_count <= std::uint64_t{m.bitmap.size()} * 8,
          m.record_count << " records, a bitmap of " << m.bitmap.size() << " bytes");
    CHECK(m.record_count <= g.volume_bytes() / g.record_size,
          m.record_count << " records in " << g.volume_bytes());
    const std::uint64_t mapped = (m.runs.back().vcn + m.runs.back().length) * g.cluster_size;
    CHECK(m.bitmap.size() <= (mapped / g.record_size + 7) / 8,
          "a bitmap of " << m.bitmap.size() << " bytes for " << mapped << " bytes of table");
}

void check_volume(FuzzInput& in, bool own_layout) {
    std::vector<std::u16string> folder;
    for (std::size_t n = in.below(3); n > 0; --n) {
        const std::string part = in.bytes(8);
        folder.emplace_back(part.begin(), part.end());
    }
    std::vector<OverlaySource::Piece> pieces;
    std::uint64_t size = 0;
    if (own_layout) {
        const bool sparse = in.boolean();
        std::string boot = in.bytes(ntfs::BOOT_SECTOR_SIZE);
        std::string zero = in.bytes(syn::RECORD);
        // Record 0 where this boot sector puts the table, when it reads.
        std::uint64_t zero_at = syn::MFT_LCN * syn::CLUSTER;
        std::vector<std::uint8_t> sector(base_volume().begin(),
                                         base_volume().begin() + ntfs::BOOT_SECTOR_SIZE);
        std::copy(boot.begin(), boot.end(), sector.begin());
        if (auto g = ntfs::parse_boot_sector(sector)) {
            zero_at = g.value().mft_lcn * g.value().cluster_size;
            if (sparse) size = std::min(g.value().volume_bytes(), MAX_SPARSE_IMAGE);
        }
        pieces.push_back({0, std::move(boot)});
        pieces.push_back({zero_at, std::move(zero)});
    }
    pieces.push_back({FIRST_INPUT_RECORD_AT, in.rest().substr(0, 48 * syn::RECORD)});
    OverlaySource source(base_volume(), std::move(pieces), size);
    if (own_layout) check_layout(source);
    const std::atomic<bool> cancel{false};
    vesk::ScanProgress progress;
    for (const auto& request : {ntfs::NtfsScanRequest{{}, "v", &vesk::join_with_slash, "v"},
                                ntfs::NtfsScanRequest{folder, "v", &vesk::join_with_slash, "v"}}) {
        auto tree = ntfs::scan_ntfs(source, request, cancel, progress);
        CHECK(progress.done, "progress not done");
        if (tree) check_tree(tree.value());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    switch (in.u8() % 5) {
        case 0:
            check_boot_sector(in.rest());
            break;
        case 1:
            check_record(in.rest());
            break;
        case 2: {
            const std::uint64_t first = in.sized_u64();
            const std::string pairs = in.rest();
            auto runs = ntfs::decode_runs(
                std::span(reinterpret_cast<const std::uint8_t*>(pairs.data()), pairs.size()), first, 1 << 20);
            if (runs) check_runs(runs.value(), first, 1 << 20);
            break;
        }
        case 3:
            check_volume(in, false);
            break;
        default:
            check_volume(in, true);
            break;
    }
    return 0;
}
