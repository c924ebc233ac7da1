#include "core/ntfs/ntfs_scan.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "core/disk_size.h"
#include "core/file_stats.h"
#include "core/file_time.h"
#include "core/finish_tree.h"
#include "core/format.h"
#include "core/name_units.h"
#include "core/ntfs/ntfs_volume.h"
#include "core/parallel_for.h"
#include "core/saturating.h"
#include "core/unicode.h"

namespace vesk::ntfs {

namespace {

constexpr std::size_t UPCASE_UNITS = 65536;

// Reads of the table cover up to this many bytes and run on through up to this many unused records,
// so that a table with scattered free records is still read in large pieces. Larger pieces read
// from the page cache more slowly: the piece no longer stays in the processor's cache between the
// copy and the parse (1 MiB pieces took twice as long as these on a 1 GB table).
constexpr std::uint64_t BATCH_BYTES = 64 << 10;
constexpr std::uint64_t MAX_GAP_RECORDS = 64;
// All the non-resident attribute lists of one volume together; real ones are rare and small.
constexpr std::uint64_t MAX_ATTRIBUTE_LISTS_BYTES = std::uint64_t{256} << 20;
// Records that the table cannot place are read again, to tell a volume that changed during the pass
// from a damaged one; past this many the volume is taken as damaged without reading them.
constexpr std::size_t MAX_UNPLACED_READ_AGAIN = 64;

Error cancelled_error() {
    return Error{"The scan was cancelled."};
}

// What the files directly inside one folder add up to; keyed by the folder's full reference, so a
// name whose parent has since been reused (another sequence number) counts nowhere.
struct FolderFiles {
    std::uint64_t bytes = 0;
    std::uint64_t files = 0;
    FileRef first = 0;  // the counted file with the lowest record number
};

struct Folder {
    FileRef ref = 0;
    std::uint32_t attributes = 0;
    bool entered = false;
};

struct FolderName {
    FileRef parent = 0;
    std::uint32_t folder = 0;  // index in the folders
    bool dos = false;          // a short name: a way to type the path, never a node
    std::u16string name;
};

// Where the pass hands the files it meets. The first pass does not know yet which folders the tree
// will hold: its files are collected under their parent's reference, and the folders are told once
// the tree is made. When some file lies where the tree does not reach (a folder not entered, or
// outside the chosen one), its type would count in the totals: the table is then read once more,
// collecting only files whose parent is a node, under the node's id.
struct FileCollection {
    FileCollector files;
    const std::unordered_map<FileRef, NodeId>* nodes = nullptr;  // null in the first pass
};

// Everything the pass over the table keeps: the folders with their names, and the files' totals
// per parent folder. Files themselves are not kept, beyond what the collector's lists hold.
struct VolumeIndex {
    std::uint32_t cluster_size = 0;
    FileCollection collection;
    std::vector<Folder> folders;
    std::vector<FolderName> names;
    std::unordered_map<FileRef, FolderFiles> files_in;
    std::optional<std::uint16_t> root_sequence;
};

// Counters gathered by one thread and published once per batch.
struct LocalProgress {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    void publish(ScanProgress& progress) {
        atomic_sat_add(progress.files, files);
        atomic_sat_add(progress.bytes, bytes);
        files = bytes = 0;
    }
};

void count_record(VolumeIndex& index, std::uint64_t number, const RecordInfo& info, LocalProgress& progress) {
    const FileRef ref = make_ref(number, info.sequence);
    const std::uint32_t attributes = info.attributes.value_or(0);
    if (info.is_directory) {
        if (index.collection.nodes != nullptr) return;  // the second pass collects the files only
        if (number == ROOT_RECORD) index.root_sequence = info.sequence;
        if (index.folders.size() >= UINT32_MAX) return;
        const auto id = static_cast<std::uint32_t>(index.folders.size());
        index.folders.push_back(Folder{ref, attributes | attr::DIRECTORY, false});
        for (const FileName& n : info.names)
            if (n.parent != ref) index.names.push_back(FolderName{n.parent, id, n.dos, n.name});
        return;
    }
    const DataInfo data = info.data.value_or(DataInfo{});
    const std::uint64_t size =
        on_disk_size(attributes, data.logical_size, index.cluster_size, data.compressed_size);
    const std::int64_t modified = unix_seconds_from_filetime(info.modified.value_or(0));
    std::string text;
    for (const FileName& n : info.names) {
        if (n.dos) continue;  // the same file under its short name
        FileCollection& c = index.collection;
        std::optional<NodeId> folder;
        if (c.nodes == nullptr) {
            if (record_of(n.parent) != EXTEND_RECORD) folder = n.parent;
        } else if (const auto it = c.nodes->find(n.parent); it != c.nodes->end()) {
            folder = it->second;
        }
        if (folder) {
            text = utf16_to_utf8(n.name);
            c.files.begin_listing(*folder, n.parent);
            c.files.add(text, kept_units(n.name), size, modified);
            c.files.commit_listing();
        }
        if (c.nodes != nullptr) continue;  // the second pass collects the files only
        FolderFiles& f = index.files_in[n.parent];
        f.bytes = sat_add(f.bytes, size);
        f.files = sat_add(f.files, 1);
        if (f.first == 0 || record_of(ref) < record_of(f.first)) f.first = ref;
        progress.bytes = sat_add(progress.bytes, size);
        progress.files = sat_add(progress.files, 1);
    }
}

// Adds the attributes that a file's extension records hold to its base record's, as its attribute
// list names them. Only records that name this base (with its sequence number) count, each once, so
// a list that names its own record, repeats a record or points at a stranger adds nothing.
Result<void> merge_extensions(ByteSource& volume, const VolumeGeometry& g, std::uint64_t number,
                              RecordInfo& base, std::unordered_map<std::uint64_t, RecordInfo>& extensions,
                              std::uint64_t& list_bytes) {
    std::vector<AttributeListEntry> list = std::move(base.attribute_list);
    if (base.attribute_list_value) {
        // Lists that all claim a megabyte would read the volume over and over: the sum is bounded.
        list_bytes = sat_add(list_bytes, base.attribute_list_value->data_size);
        if (list_bytes > MAX_ATTRIBUTE_LISTS_BYTES) return damaged("attribute lists too large");
        auto bytes = read_nonresident(volume, g, *base.attribute_list_value, MAX_ATTRIBUTE_LIST_BYTES);
        if (!bytes) return std::move(bytes).error();
        auto parsed = parse_attribute_list(bytes.value());
        if (!parsed) return std::move(parsed).error();
        list = std::move(parsed).value();
    }
    const FileRef self = make_ref(number, base.sequence);
    for (const AttributeListEntry& e : list) {
        const std::uint64_t rec = record_of(e.record);
        if (rec == number) continue;
        // Taken out once merged, so a record the list names again adds nothing the second time.
        const auto it = extensions.find(rec);
        if (it == extensions.end() || it->second.base != self) continue;
        RecordInfo& ext = it->second;
        for (FileName& n : ext.names) base.names.push_back(std::move(n));
        if (!base.data && ext.data) base.data = ext.data;
        if (!base.reparse_tag && ext.reparse_tag) base.reparse_tag = ext.reparse_tag;
        extensions.erase(it);
    }
    return {};
}

// What one thread of the pass over the table gathers.
struct Pass {
    VolumeIndex index;
    std::vector<std::pair<std::uint64_t, RecordInfo>> with_lists;
    std::unordered_map<std::uint64_t, RecordInfo> extensions;
    std::vector<std::uint8_t> buffer;
    LocalProgress progress;
    std::uint64_t checked = 0;
};

using Batches = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// The pieces the used part of the table is read in: the root folder's record first, then runs of
// used records from 16 on, each at most BATCH_BYTES and bridging at most MAX_GAP_RECORDS free ones.
// Free stretches are passed a bitmap word at a time, and the cancel flag is looked at between
// stretches of at most SEARCH_STRETCH records.
Result<Batches> plan_batches(const MftLayout& mft, const std::atomic<bool>& cancel) {
    constexpr std::uint64_t SEARCH_STRETCH = std::uint64_t{1} << 20;
    Batches batches{{ROOT_RECORD, ROOT_RECORD + 1}};
    const std::uint64_t per_batch = std::max<std::uint64_t>(1, BATCH_BYTES / mft.geometry.record_size);
    std::uint64_t next = FIRST_USER_RECORD;
    for (std::uint64_t steps = 0; next < mft.record_count; ++steps) {
        if (steps % CANCEL_CHECK_INTERVAL == 0 && cancel.load()) return cancelled_error();
        const std::uint64_t stretch_end = next + std::min(SEARCH_STRETCH, mft.record_count - next);
        next = mft.next_in_use(next, stretch_end);
        if (next == stretch_end) continue;
        const std::uint64_t start = next;
        std::uint64_t last_used = start;
        for (std::uint64_t r = start + 1; r < mft.record_count && r - start < per_batch; ++r) {
            if (mft.in_use(r))
                last_used = r;
            else if (r - last_used > MAX_GAP_RECORDS)
                break;
        }
        batches.emplace_back(start, last_used + 1);
        next = last_used + 1;
    }
    return batches;
}

// Reads records [start, end) and adds each used one to the pass.
Result<void> index_batch(ByteSource& volume, const MftLayout& mft, std::uint64_t start, std::uint64_t end,
                         Pass& pass, const std::atomic<bool>& cancel) {
    const VolumeGeometry& g = mft.geometry;
    // A file is counted by its names' parents, and kept in the lists by its name.
    const ParseOptions options{g.cluster_count(), false, true};
    pass.buffer.resize((end - start) * g.record_size);
    if (Result<void> r = read_records(volume, mft, start, end - start, pass.buffer); !r) return r;
    for (std::uint64_t number = start; number < end; ++number) {
        if (++pass.checked % CANCEL_CHECK_INTERVAL == 0 && cancel.load()) return cancelled_error();
        if (!mft.in_use(number)) continue;
        const auto bytes = std::span(pass.buffer).subspan((number - start) * g.record_size, g.record_size);
        // A record the bitmap counts but that was never written holds zeros: not a file.
        if (bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0) continue;
        if (Result<void> r = apply_fixups(bytes, "FILE"); !r) return in_record(number, std::move(r).error());
        if (Result<void> r = check_record_number(bytes, number); !r)
            return in_record(number, std::move(r).error());
        auto parsed = parse_record(bytes, options);
        if (!parsed) return in_record(number, std::move(parsed).error());
        RecordInfo& info = parsed.value();
        if (!info.in_use) continue;
        if (info.base != 0) {
            pass.extensions.insert_or_assign(number, std::move(info));
        } else if (info.has_attribute_list) {
            pass.with_lists.emplace_back(number, std::move(info));
        } else {
            count_record(pass.index, number, info, pass.progress);
        }
    }
    return {};
}

// Adds what another thread gathered.
void merge_pass(Pass& into, Pass& from) {
    const auto offset = static_cast<std::uint32_t>(into.index.folders.size());
    into.index.folders.insert(into.index.folders.end(), from.index.folders.begin(), from.index.folders.end());
    for (FolderName& n : from.index.names) {
        n.folder += offset;
        into.index.names.push_back(std::move(n));
    }
    for (const auto& [ref, f] : from.index.files_in) {
        FolderFiles& t = into.index.files_in[ref];
        t.bytes = sat_add(t.bytes, f.bytes);
        t.files = sat_add(t.files, f.files);
        if (t.first == 0 || (f.first != 0 && record_of(f.first) < record_of(t.first))) t.first = f.first;
    }
    if (from.index.root_sequence) into.index.root_sequence = from.index.root_sequence;
    into.index.collection.files.merge(std::move(from.index.collection.files));
    for (auto& w : from.with_lists) into.with_lists.push_back(std::move(w));
    for (auto& [n, e] : from.extensions) into.extensions.insert_or_assign(n, std::move(e));
}

// The batches on one thread per pass (the calling one among them). The first failure stops the
// others at their next batch.
Result<void> index_in_parallel(ByteSource& volume, const MftLayout& mft, const Batches& batches,
                               std::vector<Pass>& passes, const std::atomic<bool>& cancel,
                               ScanProgress& progress) {
    return parallel_for(batches.size(), static_cast<unsigned>(passes.size()),
                        [&](std::size_t i, unsigned worker) -> Result<void> {
                            Pass& pass = passes[worker];
                            Result<void> r =
                                index_batch(volume, mft, batches[i].first, batches[i].second, pass, cancel);
                            pass.progress.publish(progress);
                            return r;
                        });
}

// One pass over the used part of the table in large sequential reads, split over several threads
// when the volume can be read from them at once.
Result<VolumeIndex> index_volume(ByteSource& volume, const MftLayout& mft, std::uint32_t threads,
                                 const std::atomic<bool>& cancel, ScanProgress& progress,
                                 const std::unordered_map<FileRef, NodeId>* nodes = nullptr) {
    const VolumeGeometry& g = mft.geometry;
    if (threads == 0) threads = processor_threads();
    threads = std::min<std::uint32_t>(threads, MAX_THREADS);
    if (!volume.concurrent_reads()) threads = 1;
    auto planned = plan_batches(mft, cancel);
    if (!planned) return std::move(planned).error();
    const Batches& batches = planned.value();
    if (batches.size() < 2 * threads) threads = 1;  // too little to share

    std::vector<Pass> passes(threads);
    for (Pass& p : passes) {
        p.index.cluster_size = g.cluster_size;
        p.index.collection.nodes = nodes;
    }
    if (threads > 1) {
        if (Result<void> r = index_in_parallel(volume, mft, batches, passes, cancel, progress); !r)
            return std::move(r).error();
        for (std::size_t t = 1; t < passes.size(); ++t) merge_pass(passes[0], passes[t]);
    } else {
        for (const auto& [start, end] : batches) {
            if (cancel.load()) return cancelled_error();
            Result<void> r = index_batch(volume, mft, start, end, passes[0], cancel);
            passes[0].progress.publish(progress);
            if (!r) return std::move(r).error();
        }
    }
    Pass& pass = passes[0];
    std::uint64_t list_bytes = 0;
    for (auto& [number, info] : pass.with_lists) {
        if (cancel.load()) return cancelled_error();
        if (Result<void> r = merge_extensions(volume, g, number, info, pass.extensions, list_bytes); !r)
            return in_record(number, std::move(r).error());
        count_record(pass.index, number, info, pass.progress);
    }
    if (nodes != nullptr) return std::move(pass.index);  // counted once already
    pass.progress.publish(progress);
    if (!pass.index.root_sequence) return damaged("no root folder");
    return std::move(pass.index);
}

// The volume's upper-case table ($UpCase): NTFS compares names unit by unit through it.
Result<std::vector<char16_t>> read_upcase(ByteSource& volume, const MftLayout& mft) {
    auto record = read_record(volume, mft, UPCASE_RECORD);
    if (!record) return std::move(record).error();
    auto info = parse_record(record.value(), ParseOptions{mft.geometry.cluster_count(), true});
    if (!info) return in_record(UPCASE_RECORD, std::move(info).error());
    if (!info.value().in_use || info.value().data_extents.empty()) return damaged("no upper-case table");
    auto bytes = read_nonresident(volume, mft.geometry, info.value().data_extents.front(), 2 * UPCASE_UNITS);
    if (!bytes) return std::move(bytes).error();
    if (bytes.value().size() != 2 * UPCASE_UNITS) return damaged("upper-case table of the wrong size");
    std::vector<char16_t> table(UPCASE_UNITS);
    for (std::size_t i = 0; i < UPCASE_UNITS; ++i)
        table[i] = static_cast<char16_t>(bytes.value()[2 * i] | (bytes.value()[2 * i + 1] << 8));
    return table;
}

bool same_name(std::u16string_view a, std::u16string_view b, const std::vector<char16_t>& upcase) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upcase[a[i]] != upcase[b[i]]) return false;
    return true;
}

// The one place a folder node is made: its name as UTF-8, plus its own units where the UTF-8 text
// does not spell them (kept_units).
NodeId add_folder_node(std::vector<Node>& nodes, std::optional<NodeId> parent, std::string name,
                       std::u16string_view units) {
    const PlatformPath own = kept_units(units);
    if (parent) return append_folder(nodes, *parent, name, own);
    nodes.emplace_back(std::nullopt, name, own);
    return nodes.size() - 1;
}

// The range of `names` (sorted by parent) whose parent is `ref`.
std::pair<std::size_t, std::size_t> children_of(const std::vector<FolderName>& names, FileRef ref) {
    const auto lo = std::lower_bound(names.begin(), names.end(), ref,
                                     [](const FolderName& n, FileRef r) { return n.parent < r; });
    const auto hi =
        std::upper_bound(lo, names.end(), ref, [](FileRef r, const FolderName& n) { return r < n.parent; });
    return {static_cast<std::size_t>(lo - names.begin()), static_cast<std::size_t>(hi - names.begin())};
}

// Names in one order whatever the threads merged first: by parent, then by the folder's record
// number, long names before short ones, so that "the first" of several is always the same folder.
void sort_names(VolumeIndex& index) {
    std::sort(index.names.begin(), index.names.end(), [&](const FolderName& a, const FolderName& b) {
        const FileRef fa = index.folders[a.folder].ref, fb = index.folders[b.folder].ref;
        const std::uint64_t ra = record_of(fa), rb = record_of(fb);
        return std::tie(a.parent, ra, fa, a.dos, a.name) < std::tie(b.parent, rb, fb, b.dos, b.name);
    });
}

// The folder below `parent` that `component` names: one whose name is the same unit for unit, else
// the first that NTFS reads as the same name (through $UpCase), short names included.
std::optional<std::uint32_t> find_child(const VolumeIndex& index, FileRef parent,
                                        std::u16string_view component, const std::vector<char16_t>& upcase) {
    const auto [lo, hi] = children_of(index.names, parent);
    std::optional<std::uint32_t> alike;
    for (std::size_t i = lo; i < hi; ++i) {
        const FolderName& n = index.names[i];
        if (n.name == component) return n.folder;
        if (!alike && same_name(n.name, component, upcase)) alike = n.folder;
    }
    return alike;
}

// A record in use that no chain of names leads to from the root, read again after the pass.
struct Unplaced {
    FileRef ref = 0;
    bool directory = false;
    FileRef parent = 0;  // a file's: the folder its names point at
};

// Whether an unplaced record still reads as it did in the pass. On a volume in use, a folder
// deleted with what it held while the table was read leaves records that read as unplaced; read
// again, they are gone (or reused).
Result<bool> still_there(ByteSource& volume, const MftLayout& mft, const Unplaced& u) {
    const std::uint64_t number = record_of(u.ref);
    std::vector<std::uint8_t> bytes(mft.geometry.record_size);
    if (Result<void> r = read_records(volume, mft, number, 1, bytes); !r) return std::move(r).error();
    if (!apply_fixups(bytes, "FILE") || !check_record_number(bytes, number)) return false;
    auto parsed = parse_record(bytes, ParseOptions{mft.geometry.cluster_count(), false, false});
    if (!parsed) return false;
    const RecordInfo& info = parsed.value();
    if (!info.in_use || info.sequence != sequence_of(u.ref) || info.is_directory != u.directory) return false;
    if (u.directory || info.has_attribute_list) return true;
    return std::any_of(info.names.begin(), info.names.end(),
                       [&](const FileName& n) { return !n.dos && n.parent == u.parent; });
}

// Every folder and file in use must hang, through long names whose parent is a folder with that
// sequence number, below the root folder or in $Extend (where the volume keeps folders of its own,
// named with a '$'). What does not (a loop of parents, a parent that is a file, a metafile or a
// reused record) would leave a hole in the tree that nothing shows, while a listing of the same
// volume finds it through the folders' indexes: the volume is taken as damaged, so that the caller
// lists the folder instead. Folders that are placed but not entered (links, skipped names) are no
// hole. A volume that changed during the pass is told apart by reading the unplaced records again.
Result<void> check_everything_placed(ByteSource& volume, const MftLayout& mft, const VolumeIndex& index,
                                     const std::atomic<bool>& cancel) {
    const FileRef root = make_ref(ROOT_RECORD, *index.root_sequence);
    std::vector<bool> placed(index.folders.size(), false);
    std::vector<std::uint32_t> queue;
    const auto reach = [&](std::uint32_t folder) {
        if (placed[folder]) return;
        placed[folder] = true;
        queue.push_back(folder);
    };
    for (std::uint32_t f = 0; f < index.folders.size(); ++f)
        if (index.folders[f].ref == root) reach(f);
    for (const FolderName& n : index.names)
        if (!n.dos && record_of(n.parent) == EXTEND_RECORD && !n.name.empty() && n.name[0] == u'$')
            reach(n.folder);
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (i % CANCEL_CHECK_INTERVAL == 0 && cancel.load()) return cancelled_error();
        const auto [lo, hi] = children_of(index.names, index.folders[queue[i]].ref);
        for (std::size_t k = lo; k < hi; ++k)
            if (!index.names[k].dos) reach(index.names[k].folder);
    }
    std::vector<FileRef> placed_refs;
    placed_refs.reserve(queue.size());
    for (std::uint32_t f : queue) placed_refs.push_back(index.folders[f].ref);
    std::sort(placed_refs.begin(), placed_refs.end());

    std::uint64_t folders = 0, files = 0, first = UINT64_MAX;
    std::vector<Unplaced> again;
    const auto note = [&](const Unplaced& u) {
        first = std::min(first, record_of(u.ref));
        if (again.size() <= MAX_UNPLACED_READ_AGAIN) again.push_back(u);
    };
    for (std::uint32_t f = 0; f < index.folders.size(); ++f) {
        if (placed[f]) continue;
        folders = sat_add(folders, 1);
        note(Unplaced{index.folders[f].ref, true, 0});
    }
    std::uint64_t looked = 0;
    for (const auto& [parent, in] : index.files_in) {
        if (++looked % CANCEL_CHECK_INTERVAL == 0 && cancel.load()) return cancelled_error();
        if (parent == root || record_of(parent) == EXTEND_RECORD ||
            std::binary_search(placed_refs.begin(), placed_refs.end(), parent))
            continue;
        files = sat_add(files, in.files);
        note(Unplaced{in.first, false, parent});
    }
    if (folders == 0 && files == 0) return {};

    const auto counted = [](std::uint64_t n, const char* one, const char* many) {
        return format_count(n) + " " + (n == 1 ? one : many);
    };
    std::string what;
    if (folders + files == 1) {
        what = "record " + std::to_string(first) + " is in use but can't be reached from the root folder";
    } else {
        if (folders > 0) what = counted(folders, "folder", "folders");
        if (folders > 0 && files > 0) what += " and ";
        if (files > 0) what += counted(files, "file", "files");
        what +=
            " in use can't be reached from the root folder, record " + std::to_string(first) + " among them";
    }
    const Error hole = damaged(what);
    if (again.size() > MAX_UNPLACED_READ_AGAIN) return hole;
    for (const Unplaced& u : again) {
        if (cancel.load()) return cancelled_error();
        auto still = still_there(volume, mft, u);
        if (!still) return std::move(still).error();
        if (still.value()) return hole;
    }
    return {};  // each has changed since: deleted or moved while the table was read
}

}  // namespace

Result<ScanTree> scan_ntfs(ByteSource& volume, const NtfsScanRequest& request,
                           const std::atomic<bool>& cancel, ScanProgress& progress) {
    const auto started = std::chrono::steady_clock::now();
    progress.reset();
    const auto fail = [&](Error e) -> Result<ScanTree> {
        progress.cancelled = cancel.load();
        progress.done = true;
        return e;
    };
    if (cancel.load()) return fail(cancelled_error());

    auto mft = read_mft_layout(volume);
    if (!mft) return fail(std::move(mft).error());
    auto indexed = index_volume(volume, mft.value(), request.threads, cancel, progress);
    if (!indexed) return fail(std::move(indexed).error());
    VolumeIndex& index = indexed.value();
    sort_names(index);
    if (Result<void> r = check_everything_placed(volume, mft.value(), index, cancel); !r)
        return fail(std::move(r).error());

    // The chosen folder, found from the root one component at a time. A link on the way is refused,
    // as the listing would follow it and the table holds only the link.
    FileRef at = make_ref(ROOT_RECORD, *index.root_sequence);
    if (!request.folder.empty()) {
        auto upcase = read_upcase(volume, mft.value());
        if (!upcase) return fail(std::move(upcase).error());
        for (const std::u16string& component : request.folder) {
            const std::optional<std::uint32_t> found = find_child(index, at, component, upcase.value());
            if (!found)
                return fail(Error{"The folder " + utf16_to_utf8(component) + " is not on this volume."});
            const Folder& folder = index.folders[*found];
            if ((folder.attributes & attr::REPARSE_POINT) != 0)
                return fail(Error{"The folder " + utf16_to_utf8(component) +
                                  " is a link; the MFT holds the link, not what it leads to."});
            at = folder.ref;
        }
    }

    std::vector<Node> nodes;
    struct Pending {
        NodeId node;
        FileRef ref;
    };
    std::deque<Pending> pending;
    std::unordered_map<FileRef, NodeId> node_of;                            // the folders the tree holds
    pending.push_back({add_folder_node(nodes, std::nullopt, {}, {}), at});  // named by finish_tree
    node_of.emplace(at, 0);
    for (Folder& f : index.folders)
        if (f.ref == at) f.entered = true;
    std::uint64_t made = 0;
    while (!pending.empty()) {
        const Pending p = pending.front();
        pending.pop_front();
        if (++made % CANCEL_CHECK_INTERVAL == 0 && cancel.load()) return fail(cancelled_error());
        if (const auto it = index.files_in.find(p.ref); it != index.files_in.end()) {
            nodes[p.node].own_size = it->second.bytes;
            nodes[p.node].file_count = it->second.files;
        }
        const auto [lo, hi] = children_of(index.names, p.ref);
        for (std::size_t i = lo; i < hi; ++i) {
            if (index.names[i].dos) continue;  // never a name of its own
            Folder& child = index.folders[index.names[i].folder];
            if (child.entered) continue;  // a second name or a loop back up: entered once
            std::string name = utf16_to_utf8(index.names[i].name);
            if (!should_descend(child.attributes, name)) continue;
            child.entered = true;
            pending.push_back(
                {add_folder_node(nodes, p.node, std::move(name), index.names[i].name), child.ref});
            node_of.emplace(child.ref, pending.back().node);
            atomic_sat_add(progress.folders, 1);
        }
    }

    // Files outside the tree took part in the first pass's lists and types: collected again.
    const bool outside = std::any_of(index.files_in.begin(), index.files_in.end(), [&](const auto& entry) {
        return entry.second.files > 0 && record_of(entry.first) != EXTEND_RECORD &&
               !node_of.contains(entry.first);
    });
    FileCollector files;
    if (outside) {
        ScanProgress second;  // the first pass moved the counters
        auto again = index_volume(volume, mft.value(), request.threads, cancel, second, &node_of);
        if (!again) return fail(std::move(again).error());
        files = std::move(again.value().collection.files);
    } else {
        files = std::move(index.collection.files);
        files.remap_folders([&](NodeId ref) -> std::optional<NodeId> {
            const auto it = node_of.find(ref);
            if (it == node_of.end()) return std::nullopt;
            return it->second;
        });
    }

    roll_up(nodes);
    sort_children(nodes);
    ScanTree tree;
    tree.nodes = std::move(nodes);
    tree.file_stats = std::move(files).finish();
    std::string root_name = request.root_name.empty() ? path_to_text(request.root_path) : request.root_name;
    finish_tree(tree, {request.root_path, std::move(root_name), request.join_rule}, started, progress);
    return tree;
}

}  // namespace vesk::ntfs
