#pragma once
// What the failure codes of a listing mean: which failures of FindFirstFileExW list a folder as empty,
// and which code of FindNextFileW ends a listing normally. Pure code, fed with the codes the system
// reports (or fabricated ones in tests).

#include <cstdint>

namespace vesk::fs {

namespace win_error {
inline constexpr std::uint32_t FILE_NOT_FOUND = 2;
inline constexpr std::uint32_t PATH_NOT_FOUND = 3;
inline constexpr std::uint32_t ACCESS_DENIED = 5;
inline constexpr std::uint32_t NO_MORE_FILES = 18;
}  // namespace win_error

// What a failed FindFirstFileExW means.
enum class OpenFailure { EmptyListing, Failed };
// `folder_exists` is asked only for ERROR_PATH_NOT_FOUND, where a folder that is gone lists as empty.
template <class ExistsQuery>
OpenFailure classify_open_failure(std::uint32_t code, ExistsQuery&& folder_exists) {
    if (code == win_error::FILE_NOT_FOUND || code == win_error::NO_MORE_FILES)
        return OpenFailure::EmptyListing;
    if (code == win_error::PATH_NOT_FOUND && !folder_exists()) return OpenFailure::EmptyListing;
    return OpenFailure::Failed;
}

// Whether a failed FindNextFileW ended the listing normally (otherwise the listing failed).
inline bool listing_complete(std::uint32_t code) {
    return code == win_error::NO_MORE_FILES;
}

}  // namespace vesk::fs
