#pragma once
// The welcome screen's notice (also the status line's text on that screen), and how it is fitted into
// the width it is painted in. A notice can name a path, which may be any length; the sentence around it
// says what went wrong, so when the line is too narrow the path gives way, from its middle, and the
// sentence stays whole.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::ui {

struct Notice {
    std::string text;
    // The bytes of `text` that name a path; none when `path_size` is 0.
    std::size_t path_offset = 0;
    std::size_t path_size = 0;

    friend bool operator==(const Notice&, const Notice&) = default;
};

// A notice without a path in it.
Notice plain_notice(std::string text);
// `before`, the path's text, then `after`, with the path marked.
Notice path_notice(std::string_view before, std::string_view path, std::string_view after);

// The width of a text in pixels, in the font it is to be drawn in.
using MeasureText = std::function<std::int64_t(std::string_view)>;

// The lines the notice is drawn in, at most `max_lines` (at least one), each measuring at most `width`:
// - the text whole on one line when it fits;
// - else one line with the path shortened in its middle: its root (drive, UNC share or leading
//   separator), an ellipsis and as many of its last components as fit, then as many of its first
//   ones ("C:\Users\…\Final deliverables"); short of one whole component, the root, an ellipsis and
//   the end of the path; short of the root, an ellipsis and the end of the path;
// - else, when more than one line is allowed, the same shortening tried on the text word-wrapped
//   (at spaces, a word too wide for a line broken between characters);
// - else the text with its path left out ("…") wrapped as it comes, the last line ending in an
//   ellipsis when some of it does not fit.
// Characters are never split: a cut falls between UTF-8 sequences. A width below 1 counts as 1.
std::vector<std::string> fit_notice(const Notice& notice, std::int64_t width, std::size_t max_lines,
                                    const MeasureText& measure);

}  // namespace vesk::ui
