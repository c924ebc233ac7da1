#pragma once
// A folder of its own under the system's temporary folder, removed with everything in it.

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "core/native_path.h"

namespace vesk::testing {

class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("vesk-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    PlatformPath platform() const { return path_.native(); }

private:
    std::filesystem::path path_;
};

}  // namespace vesk::testing
