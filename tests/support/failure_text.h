#pragma once
// An outcome as the tests compare it: nothing for a success, the error's text for a failure, so an
// expectation names the exact text a user would be shown.

#include <optional>
#include <string>

#include "core/result.h"

namespace vesk::testing {

inline std::optional<std::string> failure_text(const Result<void>& outcome) {
    if (outcome) return std::nullopt;
    return outcome.error().message;
}

}  // namespace vesk::testing
