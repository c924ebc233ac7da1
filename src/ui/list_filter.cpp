// The filter over the list shown, and the keys and characters the views take.
#include <algorithm>

#include "core/unicode.h"
#include "ui/app_state.h"
#include "ui/folder_views.h"
#include "ui/input.h"
#include "ui/results_views.h"
#include "ui/scroll.h"
#include "ui/window_host.h"

namespace vesk::ui {
namespace {

constexpr std::uint32_t KEY_BACKSPACE = 0x08;
constexpr std::uint32_t KEY_1 = 0x31;
constexpr std::uint32_t KEY_F = 0x46;

std::size_t made_count(const ListRows& rows) {
    return rows.whole_rows().size() + rows.files().size();
}

bool is_ascii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The needle's lower-case form: each character lower-cased on its own, as it would be inside a word
// (a capital sigma typed alone is the sigma inside a name, not a final one).
std::string lowered_needle(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        const std::string_view one = text.substr(at, end - at);
        // "x" after the character keeps it from being the last of a word.
        std::string word = to_lower_full(std::string(one) + "x");
        word.pop_back();
        out += word;
        at = end;
    }
    return out;
}

void remove_last_character(std::string& text) {
    if (text.empty()) return;
    std::size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    text.erase(at);
}

std::optional<std::uint64_t> selected_made(const AppState& state) {
    if (!state.list_selection || *state.list_selection >= state.list_rows.size()) return std::nullopt;
    return state.list_rows.order()[*state.list_selection];
}

void select_made(AppState& state, std::optional<std::uint64_t> made) {
    state.list_selection.reset();
    if (!made) return;
    const auto order = state.list_rows.order();
    const auto at = std::find(order.begin(), order.end(), static_cast<std::uint32_t>(*made));
    if (at != order.end()) state.list_selection = static_cast<std::uint64_t>(at - order.begin());
}

void filter_changed(AppState& state, WindowHost& host) {
    apply_filter(state);
    set_list_scroll(state, 0);
    if (state.list_selection) ensure_list_row_visible(state, *state.list_selection);
    clamp_scrolls(state);
    host.invalidate();
}

}  // namespace

bool name_contains(std::string_view name, std::string_view lowered_needle, std::string& scratch) {
    if (lowered_needle.empty()) return true;
    if (is_ascii(name)) {
        if (name.size() < lowered_needle.size()) return false;
        // In place: ASCII letters are the only ASCII characters the table maps.
        const auto eq = [](char a, char b) { return lower_ascii(a) == b; };
        return std::search(name.begin(), name.end(), lowered_needle.begin(), lowered_needle.end(), eq) !=
               name.end();
    }
    scratch.clear();
    append_lower_full(scratch, name);
    return scratch.find(lowered_needle) != std::string::npos;
}

std::vector<std::uint32_t> filtered_order(const ListRows& rows, std::span<const std::uint32_t> order,
                                          std::string_view text) {
    const std::string needle = lowered_needle(text);
    // The names are read in the order they were made, which is the order they lie in memory: read in
    // the list order (by size, say) each would be a cache miss or two, and a million of them dominate.
    const std::size_t made = made_count(rows);
    std::vector<char> holds(made, 0);
    std::string scratch;
    for (std::size_t i = 0; i < made; ++i) holds[i] = name_contains(rows.made_name(i), needle, scratch);
    std::vector<std::uint32_t> out;
    for (const std::uint32_t m : order)
        if (m < made && holds[m]) out.push_back(m);
    return out;
}

void show_all_rows(AppState& state) {
    ResultsViews& v = state.views;
    if (v.full_order.empty()) return;
    ListRows& rows = state.list_rows;
    // Only rows the filter narrowed have fewer rows in their order than made: anything that made the
    // rows again has shown them all already.
    if (rows.order().size() != made_count(rows) || v.full_order.size() == made_count(rows)) {
        if (v.full_order.size() == made_count(rows) && rows.order().size() != made_count(rows)) {
            const auto made = selected_made(state);
            rows.reorder(std::move(v.full_order));
            select_made(state, made);
        }
    }
    v.full_order.clear();
}

void apply_filter(AppState& state) {
    const auto made = selected_made(state);
    show_all_rows(state);
    ResultsViews& v = state.views;
    if (v.filter.empty()) {
        select_made(state, made);
        return;
    }
    ListRows& rows = state.list_rows;
    std::vector<std::uint32_t> kept = filtered_order(rows, rows.order(), v.filter);
    v.full_order.assign(rows.order().begin(), rows.order().end());
    rows.reorder(std::move(kept));
    select_made(state, made);
    state.hover = HitTarget::nothing();
}

void set_filter(AppState& state, WindowHost& host, std::string text) {
    if (text == state.views.filter) return;
    state.views.filter = std::move(text);
    filter_changed(state, host);
}

void focus_filter(AppState& state, WindowHost& host) {
    if (!shows_results(state)) return;
    state.views.filter_focused = true;
    host.invalidate();
}

bool views_key_down(AppState& state, WindowHost& host, std::uint32_t key, bool ctrl) {
    if (!shows_results(state)) return false;
    ResultsViews& v = state.views;
    if (ctrl && key >= KEY_1 && key < KEY_1 + RESULTS_VIEW_COUNT) {
        switch_view(state, host, static_cast<ResultsView>(key - KEY_1));
        return true;
    }
    if (ctrl && key == KEY_F) {
        focus_filter(state, host);
        return true;
    }
    if (key == KEY_ESCAPE && (v.filter_focused || !v.filter.empty())) {
        v.filter_focused = false;
        v.pending_surrogate = 0;
        if (v.filter.empty())
            host.invalidate();
        else
            set_filter(state, host, std::string());
        return true;
    }
    if (!v.filter_focused) return false;
    switch (key) {
        case KEY_ENTER:
        case KEY_TAB:
        case KEY_UP:
        case KEY_DOWN:
        case KEY_PAGE_UP:
        case KEY_PAGE_DOWN:
            // The list takes the keyboard back; a movement key moves in it at once.
            v.filter_focused = false;
            state.list_has_focus = true;
            host.invalidate();
            return key == KEY_ENTER || key == KEY_TAB;
        default:
            // Typing keys arrive as characters; nothing else acts while the box has the keyboard (Delete
            // edits nothing here and never recycles).
            return true;
    }
}

void views_char(AppState& state, WindowHost& host, std::uint32_t unit) {
    ResultsViews& v = state.views;
    if (!shows_results(state) || !v.filter_focused) return;
    std::string text = v.filter;
    if (unit == KEY_BACKSPACE) {
        remove_last_character(text);
    } else if (unit >= 0xD800 && unit < 0xDC00) {
        v.pending_surrogate = static_cast<std::uint16_t>(unit);
        return;
    } else if (unit >= 0xDC00 && unit < 0xE000) {
        if (v.pending_surrogate == 0) return;
        const std::uint32_t cp =
            0x10000 + ((std::uint32_t{v.pending_surrogate} - 0xD800) << 10) + (unit - 0xDC00);
        v.pending_surrogate = 0;
        append_utf8(text, cp);
    } else if (unit < 0x20 || unit == 0x7F) {
        return;  // control characters (Ctrl+letters among them) are no part of a name to look for
    } else {
        v.pending_surrogate = 0;
        append_utf8(text, unit);
    }
    set_filter(state, host, std::move(text));
}

}  // namespace vesk::ui
