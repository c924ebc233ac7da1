#pragma once
// What a scan keeps of the files themselves, beside the folders' sums: the largest files of the whole
// tree and the space taken by each file type. A scan never stores every file: each collection is
// bounded by its cap whatever the tree holds, and the workers' collections are merged at the end.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/folder_name.h"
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

}  // namespace vesk
