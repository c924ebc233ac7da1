#pragma once
// A real folder tree in the temporary folder, made by a test and removed with everything in it.

#include <cstdint>
#include <string>

#include "core/native_path.h"

namespace vesk::testing {

class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The tree's own folder in display form, for example C:\users\me\Temp\vesk-fs-12-3.
    const std::wstring& root() const { return root_; }
    std::wstring path(const std::wstring& rel) const;

    void add_folder(const std::wstring& rel) const;
    void add_file(const std::wstring& rel, std::uint64_t size) const;
    // False (with the system's error code in `error`) when the system refuses a folder symlink.
    bool add_folder_link(const std::wstring& rel, const std::wstring& target_rel, unsigned long& error) const;

private:
    std::wstring root_;
};

// Removes a folder and all it holds, without entering links.
void remove_tree(const std::wstring& path);

}  // namespace vesk::testing
