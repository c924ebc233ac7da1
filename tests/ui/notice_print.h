#pragma once
// How GoogleTest shows a notice in a failure: its text, and the path it marks.

#include <ostream>
#include <string_view>

#include "ui/notice.h"

namespace vesk::ui {

inline void PrintTo(const Notice& n, std::ostream* os) {
    const std::string_view text = n.text;
    *os << '"' << text << '"';
    if (n.path_size != 0) *os << " with the path \"" << text.substr(n.path_offset, n.path_size) << '"';
}

}  // namespace vesk::ui
