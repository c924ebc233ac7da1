// The welcome notice fitted to any width and number of lines, with character widths chosen by the
// input: never more lines than allowed, no line wider than the width (short of a single character
// that is wider on its own), no character split, and the sentence around the path whole wherever it
// fits one line without the path.

#include <string>
#include <string_view>
#include <vector>

#include "core/unicode.h"
#include "fuzz_check.h"
#include "ui/notice.h"

namespace {

using vesk::fuzz::FuzzInput;
using vesk::fuzz::quoted;

bool starts_a_character(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

std::size_t characters(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text) n += starts_a_character(c);
    return n;
}

std::string without_spaces(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != ' ') out.push_back(c);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::int64_t width = in.below(4) == 0 ? static_cast<std::int64_t>(in.u64()) : in.u16() % 300;
    const std::size_t max_lines = in.u8() % 6;
    std::uint8_t widths[8];  // a character's width, by its first byte
    for (auto& w : widths) w = in.u8() % 4;
    const std::string before = vesk::sanitize_utf8(in.bytes(40));
    const std::string path = vesk::sanitize_utf8(in.bytes(300));
    const std::string after = vesk::sanitize_utf8(in.rest());
    const vesk::ui::Notice notice = vesk::ui::path_notice(before, path, after);

    const vesk::ui::MeasureText measure = [&](std::string_view text) {
        std::int64_t w = 0;
        for (const char c : text)
            if (starts_a_character(c)) w += widths[static_cast<unsigned char>(c) % 8];
        return w;
    };
    const std::vector<std::string> lines = vesk::ui::fit_notice(notice, width, max_lines, measure);
    const std::string what = "notice " + quoted(notice.text) + " with the path " + quoted(path) + " in " +
                             std::to_string(width) + " x " + std::to_string(max_lines) + " lines";

    CHECK(!lines.empty() && lines.size() <= std::max<std::size_t>(max_lines, 1),
          what << ": " << lines.size() << " lines");
    std::string joined;
    for (const std::string& line : lines) {
        CHECK(vesk::sanitize_utf8(line) == line,
              what << ": the line " << quoted(line) << " splits a character");
        CHECK(measure(line) <= std::max<std::int64_t>(width, 1) || characters(line) == 1,
              what << ": the line " << quoted(line) << " measures " << measure(line));
        joined += line;
    }
    const std::int64_t sentence = measure(before) + measure("\u2026") + measure(after);
    if (!path.empty() && sentence <= std::max<std::int64_t>(width, 1)) {
        const std::string all = without_spaces(joined), head = without_spaces(before),
                          tail = without_spaces(after);
        CHECK(all.size() >= head.size() + tail.size() && all.compare(0, head.size(), head) == 0 &&
                  all.compare(all.size() - tail.size(), tail.size(), tail) == 0,
              what << ": the sentence is not whole in " << quoted(joined));
    }
    return 0;
}
