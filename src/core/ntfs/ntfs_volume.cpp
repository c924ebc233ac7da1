#include "core/ntfs/ntfs_volume.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

namespace vesk::ntfs {

namespace {

// Reads `out.size()` bytes at byte `offset` of an attribute whose clusters are `runs`; holes read as
// zeros. Each piece of a run is one read.
Result<void> read_through_runs(ByteSource& volume, std::span<const DataRun> runs, std::uint32_t cluster,
                               std::uint64_t offset, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    // The first run holding `offset`: runs are ordered by vcn.
    auto it = std::upper_bound(runs.begin(), runs.end(), offset / cluster,
                               [](std::uint64_t vcn, const DataRun& r) { return vcn < r.vcn; });
    if (it == runs.begin()) return damaged("read before the attribute's first run");
    --it;
    while (done < out.size()) {
        if (it == runs.end()) return damaged("read past the attribute's runs");
        const std::uint64_t pos = offset + done;
        const std::uint64_t run_start = it->vcn * cluster, run_bytes = it->length * cluster;
        if (pos < run_start || pos - run_start >= run_bytes) return damaged("gap between runs");
        const std::uint64_t in_run = pos - run_start;
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(run_bytes - in_run, out.size() - done));
        const auto dest = out.subspan(done, piece);
        if (it->lcn) {
            if (Result<void> r = volume.read_at(*it->lcn * cluster + in_run, dest); !r) return r;
        } else {
            std::fill(dest.begin(), dest.end(), std::uint8_t{0});
        }
        done += piece;
        ++it;
    }
    return {};
}

// Fixups applied and the record's own number checked: a record of the table as it must read.
Result<void> check_record(std::span<std::uint8_t> record, std::uint64_t number) {
    if (Result<void> r = apply_fixups(record, "FILE"); !r) return in_record(number, std::move(r).error());
    if (Result<void> r = check_record_number(record, number); !r)
        return in_record(number, std::move(r).error());
    return {};
}

// Record 0 read through the first cluster run of the table (it lies at the boot sector's address).
Result<std::vector<std::uint8_t>> read_first_record(ByteSource& volume, const VolumeGeometry& g) {
    std::vector<std::uint8_t> record(g.record_size);
    if (Result<void> r = volume.read_at(g.mft_lcn * g.cluster_size, record); !r) return std::move(r).error();
    if (Result<void> r = check_record(record, 0); !r) return std::move(r).error();
    return record;
}

// A table whose runs map one cluster twice reads the same records under two numbers.
Result<void> check_no_cluster_twice(std::vector<DataRun> runs) {
    std::sort(runs.begin(), runs.end(), [](const DataRun& a, const DataRun& b) { return *a.lcn < *b.lcn; });
    for (std::size_t i = 1; i < runs.size(); ++i)
        if (*runs[i].lcn - *runs[i - 1].lcn < runs[i - 1].length) return damaged("the table's runs overlap");
    return {};
}

// The table's runs from its extents (record 0's and those of its extension records), which must
// follow each other without gap or overlap from vcn 0 and hold no holes.
Result<std::vector<DataRun>> join_extents(std::vector<NonResident>& extents, std::uint64_t cluster_count) {
    std::sort(extents.begin(), extents.end(),
              [](const NonResident& a, const NonResident& b) { return a.lowest_vcn < b.lowest_vcn; });
    std::vector<DataRun> runs;
    std::uint64_t next = 0;
    for (const NonResident& e : extents) {
        if (e.lowest_vcn != next) return damaged("the table's extents do not follow each other");
        for (const DataRun& r : e.runs) {
            if (!r.lcn) return damaged("a hole in the table");
            runs.push_back(r);
            next = r.vcn + r.length;
        }
        if (e.runs.empty() || next - 1 != e.highest_vcn)
            return damaged("an extent's runs do not match its range");
        if (next > cluster_count) return damaged("the table is larger than the volume");
    }
    if (runs.empty()) return damaged("the table has no runs");
    return runs;
}

}  // namespace

Result<MftLayout> read_mft_layout(ByteSource& volume) {
    std::array<std::uint8_t, BOOT_SECTOR_SIZE> boot{};
    if (Result<void> r = volume.read_at(0, boot); !r) return std::move(r).error();
    auto geometry = parse_boot_sector(boot);
    if (!geometry) return std::move(geometry).error();
    MftLayout mft;
    mft.geometry = geometry.value();
    const VolumeGeometry& g = mft.geometry;
    // Every run and size below is checked against the volume's size, so that size must be real: a
    // small image whose boot sector claims petabytes would otherwise let a table claim billions of
    // records that are never read.
    {
        std::vector<std::uint8_t> last(g.bytes_per_sector);
        if (!volume.read_at(g.volume_bytes() - g.bytes_per_sector, last))
            return Error{"The volume is smaller than its boot sector says."};
    }

    auto first = read_first_record(volume, g);
    if (!first) return std::move(first).error();
    const ParseOptions keep{g.cluster_count(), true};
    auto zero = parse_record(first.value(), keep);
    if (!zero) return in_record(0, std::move(zero).error());
    RecordInfo& info = zero.value();
    if (!info.in_use || info.base != 0 || !info.data || info.data_extents.empty() || !info.bitmap)
        return damaged("record 0 is not the table's own");

    std::vector<NonResident> extents = std::move(info.data_extents);
    // Enough of the table to find its extension records, which lie in the part already mapped.
    if (info.has_attribute_list) {
        std::vector<AttributeListEntry> list = info.attribute_list;
        if (info.attribute_list_value) {
            auto bytes = read_nonresident(volume, g, *info.attribute_list_value, MAX_ATTRIBUTE_LIST_BYTES);
            if (!bytes) return std::move(bytes).error();
            auto parsed = parse_attribute_list(bytes.value());
            if (!parsed) return std::move(parsed).error();
            list = std::move(parsed).value();
        }
        // The runs known so far, in vcn order, kept so as each extent comes: the list may name up to
        // MAX_MFT_EXTENSIONS records of up to MAX_MFT_RUNS runs in all.
        std::vector<DataRun> known;
        const auto add_known = [&](const NonResident& x) {
            const auto by_vcn = [](const DataRun& a, const DataRun& b) { return a.vcn < b.vcn; };
            const std::size_t mid = known.size();
            known.insert(known.end(), x.runs.begin(), x.runs.end());
            std::inplace_merge(known.begin(), known.begin() + static_cast<std::ptrdiff_t>(mid), known.end(),
                               by_vcn);
        };
        std::vector<std::uint64_t> seen;
        std::size_t total_runs = 0;
        for (const NonResident& x : extents) {
            total_runs += x.runs.size();
            add_known(x);
        }
        for (const AttributeListEntry& e : list) {
            const std::uint64_t rec = record_of(e.record);
            if (e.type != attr_type::DATA || e.named || rec == 0) continue;
            if (std::find(seen.begin(), seen.end(), rec) != seen.end()) continue;
            if (seen.size() >= MAX_MFT_EXTENSIONS) return damaged("too many extension records of the table");
            seen.push_back(rec);
            std::vector<std::uint8_t> record(g.record_size);
            const std::uint64_t at = rec * g.record_size;
            if (rec > UINT64_MAX / g.record_size) return damaged("extension record out of range");
            if (Result<void> r = read_through_runs(volume, known, g.cluster_size, at, record); !r)
                return std::move(r).error();
            if (Result<void> r = check_record(record, rec); !r) return std::move(r).error();
            auto ext = parse_record(record, keep);
            if (!ext) return in_record(rec, std::move(ext).error());
            if (!ext.value().in_use || record_of(ext.value().base) != 0)
                return damaged("an extension record of the table belongs elsewhere");
            for (NonResident& x : ext.value().data_extents) {
                total_runs += x.runs.size();
                if (total_runs > MAX_MFT_RUNS) return damaged("too many runs in the table");
                add_known(x);
                extents.push_back(std::move(x));
            }
        }
    }
    auto runs = join_extents(extents, g.cluster_count());
    if (!runs) return std::move(runs).error();
    mft.runs = std::move(runs).value();
    if (*mft.runs.front().lcn != g.mft_lcn)
        return damaged("the table does not start where the boot sector says");
    if (Result<void> r = check_no_cluster_twice(mft.runs); !r) return std::move(r).error();

    // With no cluster mapped twice, the runs (and so the records) are at most the volume.
    const std::uint64_t mapped = (mft.runs.back().vcn + mft.runs.back().length) * g.cluster_size;
    const std::uint64_t data_size = info.data->logical_size;
    if (data_size > mapped) return damaged("the table is larger than its runs");
    mft.record_count = data_size / g.record_size;
    if (mft.record_count < 16) return damaged("the table has fewer than 16 records");

    // The bitmap is read only as far as it covers records the table holds, so a claim of any size
    // (a sparse run reads as zeros without a read) allocates no more than the table's records need.
    const std::uint64_t needed = (mft.record_count + 7) / 8;
    if (info.bitmap->resident) {
        mft.bitmap = std::move(info.bitmap->bytes);
    } else {
        NonResident bm = info.bitmap->nonresident;
        bm.data_size = std::min(bm.data_size, needed);  // bits past the table are not wanted
        // NTFS never makes this bitmap sparse; a hole would be zeros claimed without a byte behind them.
        for (const DataRun& r : bm.runs)
            if (!r.lcn && r.vcn < (bm.data_size + g.cluster_size - 1) / g.cluster_size)
                return damaged("a hole in the table's bitmap");
        auto bytes = read_nonresident(volume, g, bm, MAX_BITMAP_BYTES);
        if (!bytes) return std::move(bytes).error();
        mft.bitmap = std::move(bytes).value();
    }
    if (mft.bitmap.size() > needed) mft.bitmap.resize(needed);
    // Records past the bitmap are free: they are not part of the table's count.
    mft.record_count = std::min<std::uint64_t>(mft.record_count, std::uint64_t{mft.bitmap.size()} * 8);
    return mft;
}

std::uint64_t MftLayout::next_in_use(std::uint64_t from, std::uint64_t end) const {
    const std::uint64_t limit = std::min<std::uint64_t>(end, std::uint64_t{bitmap.size()} * 8);
    while (from < limit) {
        if (from % 64 == 0 && limit - from >= 64) {
            std::uint64_t word = 0;
            for (std::size_t i = 0; i < 8; ++i) word |= std::uint64_t{bitmap[from / 8 + i]} << (8 * i);
            if (word == 0) {
                from += 64;
                continue;
            }
            return from + static_cast<std::uint64_t>(std::countr_zero(word));
        }
        if (in_use(from)) return from;
        ++from;
    }
    return end;
}

Result<void> read_records(ByteSource& volume, const MftLayout& mft, std::uint64_t first, std::uint64_t count,
                          std::span<std::uint8_t> out) {
    const std::uint64_t size = mft.geometry.record_size;
    if (first > mft.record_count || count > mft.record_count - first || out.size() != count * size)
        return damaged("record out of range");
    return read_through_runs(volume, mft.runs, mft.geometry.cluster_size, first * size, out);
}

Result<std::vector<std::uint8_t>> read_record(ByteSource& volume, const MftLayout& mft,
                                              std::uint64_t record) {
    std::vector<std::uint8_t> bytes(mft.geometry.record_size);
    if (Result<void> r = read_records(volume, mft, record, 1, bytes); !r) return std::move(r).error();
    if (Result<void> r = check_record(bytes, record); !r) return std::move(r).error();
    return bytes;
}

Result<std::vector<std::uint8_t>> read_nonresident(ByteSource& volume, const VolumeGeometry& geometry,
                                                   const NonResident& attribute, std::uint64_t max_bytes) {
    if (attribute.data_size > max_bytes) return damaged("attribute too large");
    if (attribute.runs.empty() || attribute.runs.front().vcn != 0) {
        if (attribute.data_size == 0) return std::vector<std::uint8_t>{};
        return damaged("attribute without its first run");
    }
    const DataRun& last = attribute.runs.back();
    if (last.vcn + last.length > geometry.cluster_count() ||
        attribute.data_size > (last.vcn + last.length) * geometry.cluster_size)
        return damaged("attribute larger than its runs");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(attribute.data_size));
    if (Result<void> r = read_through_runs(volume, attribute.runs, geometry.cluster_size, 0, bytes); !r)
        return std::move(r).error();
    return bytes;
}

ImageFileSource::ImageFileSource(const std::filesystem::path& path) : file_(path, std::ios::binary) {}

Result<void> ImageFileSource::read_at(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (!file_.is_open()) return Error{"The volume image could not be opened."};
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(offset));
    file_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file_ || static_cast<std::size_t>(file_.gcount()) != out.size())
        return Error{"The volume could not be read at offset " + std::to_string(offset) + "."};
    return {};
}

}  // namespace vesk::ntfs
