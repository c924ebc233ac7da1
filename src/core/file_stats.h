#pragma once
// What a scan keeps of the files themselves, beside the folders' sums: the largest files of the whole
// tree and the space taken by each file type. A scan never stores every file: each collection is
// bounded by its cap whatever the tree holds, and the workers' collections are merged at the end.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/folder_name.h"
#include "core/native_path.h"
#include "core/node_id.h"

namespace vesk {

inline constexpr std::size_t MAX_LARGEST_FILES = 1000;  // of the whole tree
inline constexpr std::size_t MAX_TYPE_FILES = 100;      // largest files kept for each type
inline constexpr std::size_t MAX_EXTENSIONS = 4096;     // distinct types; the rest are summed together

// One file as the lists show it: where it is, its name in its own units, its on-disk size.
struct LargeFile {
    NodeId folder = 0;          // the folder it is directly inside
    FolderName name;            // as listed, with its own units when the text does not spell them
    std::uint64_t size = 0;     // on-disk bytes, by the same rule as the folder sums
    std::int64_t modified = 0;  // last write, seconds since 1970-01-01 UTC
};

// The kinds a type belongs to. The order is the palette's: each kind has its own colour in both
// themes, which never depends on which kind is biggest.
enum class FileCategory : std::uint8_t {
    Video,
    Audio,
    Images,
    Documents,
    Archives,
    DiskImages,  // disk images and virtual machines
    Programs,    // programs and libraries
    Code,        // code and text
    Other,
};
inline constexpr std::size_t FILE_CATEGORY_COUNT = 9;

// The kind's name as shown: "video", "audio", "images", "documents", "archives",
// "disk images", "programs", "code and text", "other".
std::string_view category_name(FileCategory category) noexcept;

// The kind of an extension already lower-cased (without its dot); Other for one the table lacks.
FileCategory category_of(std::string_view extension) noexcept;

// The type of a file name: the text after its last dot, lower-cased by the full table; empty for
// none. A name that starts with its only dot (".profile") has none.
std::string extension_of(std::string_view name);

// The space one type takes.
struct TypeStats {
    std::string extension;          // lower-cased, without the dot; empty: no extension
    bool other_extensions = false;  // the sum of every type past MAX_EXTENSIONS
    FileCategory category = FileCategory::Other;
    std::uint64_t size = 0;  // on-disk bytes of its files
    std::uint64_t files = 0;
    std::vector<LargeFile> largest;  // at most MAX_TYPE_FILES, size descending
};

struct FileStats {
    std::vector<LargeFile> largest;  // at most MAX_LARGEST_FILES, size descending
    std::vector<TypeStats> types;    // size descending
    // False once a removal took off files whose type totals the scan cannot know (a folder's files
    // are not kept): the type totals are then those of the scan.
    bool type_totals_current = true;
};

struct ScanTree;

// "other extensions": the name the lists show for the sum of the types past MAX_EXTENSIONS.
inline constexpr std::string_view OTHER_EXTENSIONS_NAME = "other extensions";
// "no extension": the name shown for files whose name has none.
inline constexpr std::string_view NO_EXTENSION_NAME = "no extension";

// The name a type is shown by: its extension, "no extension" or "other extensions".
std::string_view type_name(const TypeStats& type) noexcept;

// A file directly inside `folder`, named `name` (its text, as LargeFile::name holds it) and counted
// with `size` bytes, was removed: it leaves both lists at once, and its size and one file leave its
// type's totals (or those of "other extensions" when its type is not named). When no type can take
// the removal, type_totals_current turns false.
void remove_file_from_stats(FileStats& stats, NodeId folder, std::string_view name, std::uint64_t size);

// The folder `folder` of `tree` was removed, with everything below it: every listed file inside its
// subtree leaves the lists. The types of the files that no list holds are not known, so when the
// subtree held any file, type_totals_current turns false (the type totals are then those of the
// scan). Reads the tree's parent links only, so it may be called before or after detach_folder.
void remove_folder_from_stats(FileStats& stats, const ScanTree& tree, NodeId folder);

// Which of several files of the same size a full list keeps is decided by two numbers, the same
// whichever thread met the files and whichever source listed them: a hash of the file's name (its
// text and own units), then a key of its folder, made from its path (its units, as the scan made
// them), which a source that has no paths replaces by a number of its own for the folder. The lists
// show the files they keep by size, then by name.
std::uint64_t file_tie_order(std::string_view name, PlatformPathView units) noexcept;
// The listing scan's folder key: the scanned folder's is a hash of its path, and each sub-folder's
// is chained from its parent's key and its own name's units, which names every path as one.
std::uint64_t folder_tie_key(PlatformPathView folder_path) noexcept;
std::uint64_t sub_folder_tie_key(std::uint64_t parent_key, PlatformPathView name) noexcept;

// The floors that the collectors of one scan share (FileCollector::share_floors): no file smaller
// than a floor can be among the largest of the whole tree, or of its type. A floor is only ever
// raised, from what the collectors committed. Any number of threads may use one at once.
class SharedFloors {
public:
    SharedFloors();
    ~SharedFloors();
    SharedFloors(const SharedFloors&) = delete;
    SharedFloors& operator=(const SharedFloors&) = delete;

    struct Table;

private:
    friend class FileCollector;
    std::unique_ptr<Table> table_;
};

// Gathers a FileStats while a scan runs, within its caps whatever the tree holds. One per scan
// thread (no lock per file); the threads' collectors are merged at the end. Files are added one
// listing at a time, so that a listing that fails midway leaves no trace:
//     begin_listing(folder, key); add(...)...; commit_listing() or discard_listing();
// A file is copied only when it can enter a list: its size must reach the smallest size the list
// holds once it is full, so most files cost a look-up of their extension and two comparisons.
// Ties (equal sizes) are broken by file_tie_order, then by the folder's tie key, so the lists are
// the same with one thread or many. Past MAX_EXTENSIONS types, which ones keep their own name
// depends on the order they were met; the sums are exact either way.
class FileCollector {
public:
    FileCollector();
    ~FileCollector();
    FileCollector(FileCollector&&) noexcept;
    FileCollector& operator=(FileCollector&&) noexcept;
    FileCollector(const FileCollector&) = delete;
    FileCollector& operator=(const FileCollector&) = delete;

    // Shares with the other collectors of one scan the smallest sizes a file needs to be among the
    // largest of the whole tree and among the largest of its type: each raises a floor to the
    // smallest of its own full list as a listing is committed, and leaves out at once every file
    // smaller than it. Only for collectors whose committed files stay (never remapped), all merged
    // into one in the end; `floors` outlives their listings.
    void share_floors(SharedFloors& floors);

    void begin_listing(NodeId folder, std::uint64_t tie_key);
    // One file of the listing begun: its name (UTF-8, with its own units when the text does not
    // spell them), on-disk size and last write (seconds since 1970 UTC).
    void add(std::string_view name, PlatformPathView units, std::uint64_t size, std::int64_t modified);
#ifndef _WIN32
    // The same for a name as bytes that may not be UTF-8: they are checked only if a list keeps the
    // file, and kept as its units, with U+FFFD in the text for each ill-formed sequence, if they are.
    void add_bytes(std::string_view raw, std::uint64_t size, std::int64_t modified);
#endif
    void commit_listing();
    void discard_listing();

    // Moves every listed file to the folder `to` gives for its own, dropping those it gives none:
    // for a source that meets files before it knows their folders' ids. Totals are left as they are.
    void remap_folders(const std::function<std::optional<NodeId>(NodeId)>& to);

    // Takes in what `other` gathered (its listings committed); `other` is left empty. Cheap: the
    // lists are taken apart by finish(), or by whatever is done first with the merged collector.
    void merge(FileCollector&& other);

    // Puts the lists in their order ahead of a merge, so that finish() has only to merge them: for a
    // scan's worker as it leaves, while the others may still be listing.
    void order_lists();

    // The lists, sorted as shown (size descending, then name bytes, then tie key), and the types by
    // size.
    FileStats finish() &&;

    // Bytes held beside the object itself: bounded by the caps whatever was added.
    std::size_t memory_bytes() const noexcept;

    struct State;

private:
    friend class FileFinish;
    std::unique_ptr<State> state_;
};

// FileCollector::finish() shared by several threads, for the end of a scan whose workers all leave
// at once: made on one thread (where the types are matched up, as finish() would), then run() on
// any number of threads at the same time, then take() on one once every run() returned. The lists
// that are left are freed by release_one() on any number of threads, a merged collection each.
class FileFinish {
public:
    explicit FileFinish(FileCollector&& merged);  // `merged` is left empty
    ~FileFinish();
    FileFinish(const FileFinish&) = delete;
    FileFinish& operator=(const FileFinish&) = delete;

    void run() noexcept;
    // Throws std::bad_alloc when a run() ran out of memory.
    FileStats take();
    // After take(): frees one of the merged collections; false when none is left.
    bool release_one() noexcept;

    struct Plan;

private:
    std::unique_ptr<Plan> plan_;
};

}  // namespace vesk
