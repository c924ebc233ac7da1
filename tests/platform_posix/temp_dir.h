#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it (permissions
// restored first, at any depth) when the fixture ends.

#include <cstdint>
#include <string>
#include <string_view>

namespace vesk::testing {

class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::string& path() const { return path_; }
    std::string operator/(std::string_view rel) const { return path_ + "/" + std::string(rel); }

    // Creates the folder and its parents.
    void mkdir(std::string_view rel) const;
    // Creates a file holding `bytes` bytes of data (parents are created as needed).
    void write(std::string_view rel, std::uint64_t bytes) const;
    void symlink(std::string_view target, std::string_view rel) const;

private:
    std::string path_;
};

// Writes `bytes` bytes of data to the open file and flushes them; throws naming `what` on failure.
void write_data(int fd, std::uint64_t bytes, const std::string& what);

// st_blocks × 512 of a path, not following a link.
std::uint64_t disk_bytes(const std::string& path);

}  // namespace vesk::testing
