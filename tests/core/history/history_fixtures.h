#pragma once
// What the history's tests share: files read and written whole, the snapshot files of a store's
// folder, and a small tree by hand.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/history/history_store.h"
#include "core/native_path.h"
#include "core/scan_tree.h"

namespace vesk::testing {

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
inline std::string read_head(const std::filesystem::path& p, std::size_t n) {
    std::ifstream in(p, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}
inline void write_file(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The names of what a folder holds, sorted.
inline std::vector<std::string> names_in(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(path_to_text(e.path().filename().native()));
    std::sort(names.begin(), names.end());
    return names;
}

// The snapshot files of a folder, most recently written last (their names sort so).
inline std::vector<std::filesystem::path> snapshot_files(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const std::string& n : names_in(dir))
        if (n.ends_with(HISTORY_FILE_SUFFIX)) files.push_back(dir / path_from_text(n));
    return files;
}

// A small tree by hand, with one name whose units its UTF-8 text does not spell.
inline ScanTree hand_tree() {
    ScanTree t;
    t.root_path = path_from_text("/data/root");
    t.nodes.resize(4);
    const auto node = [](std::optional<NodeId> parent, std::string_view name, std::vector<ChildId> children,
                         std::uint64_t size, std::uint64_t own, std::uint64_t files,
                         PlatformPathView units = {}) {
        Node n(parent, name, units);
        n.children = std::move(children);
        n.size = size;
        n.own_size = own;
        n.file_count = files;
        return n;
    };
#ifdef _WIN32
    const PlatformPath odd(1, static_cast<wchar_t>(0xD800));  // an unpaired surrogate
#else
    const PlatformPath odd("\xff\xfe");  // not UTF-8
#endif
    t.nodes[0] = node(std::nullopt, "root", {1, 2}, 700, 100, 2);
    t.nodes[1] = node(0, "docs", {3}, 500, 200, 3);
    t.nodes[2] = node(0, "caf\xc3\xa9", {}, 100, 100, 1);
    t.nodes[3] = node(1, "\xef\xbf\xbd", {}, 300, 300, 4, odd);
    t.total_folders = 3;
    return t;
}

template <class T>
void put(std::string& out, T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(b, sizeof(T));
}

}  // namespace vesk::testing
