#include "ui/keyboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "results_fixture.h"
#include "ui/folder_views.h"
#include "ui/input.h"
#include "ui/layout.h"
#include "ui/navigation.h"
#include "ui/results_views.h"
#include "ui/scroll.h"
#include "ui/type_ahead.h"

namespace vesk::ui {
namespace {

using namespace std::chrono_literals;
using testing::Results;

// Root list by size: media (1000), docs (350), top.bin (10). docs holds inner.
constexpr std::string_view TREE = R"(
    docs/a.txt 100
    docs/b.txt 200
    docs/inner/c.txt 50
    media/m.bin 1000
    top.bin 10
)";

struct Keys : Results {
    Keys() : Results(TREE) {}
    void open(std::string_view name) { select_folder(state, host, node_named(name)); }
    void alt(std::uint32_t key) { EXPECT_TRUE(on_system_key_down(state, host, key, true, false)); }
    void type(std::u16string_view text) {
        for (char16_t u : text) on_char(state, host, u);
    }
    std::string selected_name() const {
        if (!state.list_selection) return "(none)";
        return state.list_rows[*state.list_selection].name;
    }
};

std::vector<NodeId> entries(const NavigationHistory& h) {
    return {h.entries().begin(), h.entries().end()};
}

TEST(NavigationHistory, VisitsBackForwardAndTheBound) {
    NavigationHistory h;
    EXPECT_EQ(h.back(), std::nullopt);
    h.visit(0, 1);
    h.visit(1, 2);
    EXPECT_EQ(entries(h), (std::vector<NodeId>{0, 1, 2}));
    EXPECT_EQ(h.back(), 1u);
    EXPECT_EQ(h.back(), 0u);
    EXPECT_EQ(h.back(), std::nullopt);
    EXPECT_EQ(h.forward(), 1u);
    h.visit(1, 7);  // a new way from the middle forgets what was forward
    EXPECT_EQ(entries(h), (std::vector<NodeId>{0, 1, 7}));
    EXPECT_EQ(h.forward(), std::nullopt);
    h.visit(7, 7);  // the current entry again: no new entry
    EXPECT_EQ(h.entries().size(), 3u);

    NavigationHistory many;
    for (NodeId i = 0; i < 3 * NAVIGATION_LIMIT; ++i) many.visit(i, i + 1);
    ASSERT_EQ(many.entries().size(), NAVIGATION_LIMIT);
    EXPECT_EQ(many.entries().back(), 3 * NAVIGATION_LIMIT);
    EXPECT_EQ(many.current(), NAVIGATION_LIMIT - 1);
}

TEST(GoUp, BackspaceAndAltUpFromTheListAndTheTreeSelectTheFolderLeft) {
    for (const bool list_focus : {true, false}) {
        for (const bool backspace : {true, false}) {
            Keys k;
            k.open("inner");
            k.state.list_has_focus = list_focus;
            if (backspace)
                on_key_down(k.state, k.host, KEY_BACKSPACE, false);
            else
                k.alt(KEY_UP);
            EXPECT_EQ(k.state.folder_in_view, k.node_named("docs")) << list_focus << backspace;
            EXPECT_EQ(k.state.tree_selection, k.node_named("docs"));
            EXPECT_EQ(k.selected_name(), "inner");
            EXPECT_EQ(k.state.list_has_focus, list_focus);
        }
    }
    Keys root;
    const int paints = root.host.invalidations;
    on_key_down(root.state, root.host, KEY_BACKSPACE, false);  // at the root: nothing
    EXPECT_EQ(root.state.folder_in_view, 0u);
    EXPECT_EQ(root.host.invalidations, paints);
}

TEST(GoBack, AltLeftAndRightWalkTheFoldersViewed) {
    Keys k;
    k.open("docs");
    k.open("inner");
    k.open("media");
    k.alt(KEY_LEFT);
    EXPECT_EQ(k.state.folder_in_view, k.node_named("inner"));
    EXPECT_EQ(k.selected_name(), "(none)");  // media is not below inner
    k.alt(KEY_LEFT);
    EXPECT_EQ(k.state.folder_in_view, k.node_named("docs"));
    EXPECT_EQ(k.selected_name(), "inner");  // back up: the folder left is selected
    k.alt(KEY_LEFT);
    EXPECT_EQ(k.state.folder_in_view, 0u);
    EXPECT_EQ(k.selected_name(), "docs");
    k.alt(KEY_LEFT);  // nothing before the first folder
    EXPECT_EQ(k.state.folder_in_view, 0u);
    k.alt(KEY_RIGHT);
    k.alt(KEY_RIGHT);
    EXPECT_EQ(k.state.folder_in_view, k.node_named("inner"));
    on_key_down(k.state, k.host, KEY_BACKSPACE, false);  // going up is a visit: forward is forgotten
    EXPECT_EQ(k.state.folder_in_view, k.node_named("docs"));
    k.alt(KEY_RIGHT);
    EXPECT_EQ(k.state.folder_in_view, k.node_named("docs"));
    k.alt(KEY_LEFT);
    EXPECT_EQ(k.state.folder_in_view, k.node_named("inner"));
    on_key_down(k.state, k.host, KEY_BROWSER_FORWARD, false);
    EXPECT_EQ(k.state.folder_in_view, k.node_named("docs"));
}

TEST(GoBack, SkipsAFolderNoLongerInTheTreeAndStartsAfreshWithANewTree) {
    Keys k;
    k.open("media");
    k.open("docs");
    k.open("inner");
    k.open("docs");
    // media is moved to the Recycle Bin: its node stays, but the root lists it no more.
    detach_folder(*k.state.tree, k.node_named("media"), 1000, k.state.folder_in_view);
    k.alt(KEY_LEFT);
    EXPECT_EQ(k.state.folder_in_view, k.node_named("inner"));
    k.alt(KEY_LEFT);
    k.alt(KEY_LEFT);  // skips media, reaches the root
    EXPECT_EQ(k.state.folder_in_view, 0u);

    reset_view(k.state);
    EXPECT_TRUE(k.state.keyboard.navigation.entries().empty());
}

TEST(SystemKeys, OtherKeysAreLeftToTheSystem) {
    Keys k;
    EXPECT_FALSE(on_system_key_down(k.state, k.host, 0x73, true, false));       // Alt+F4
    EXPECT_FALSE(on_system_key_down(k.state, k.host, KEY_SPACE, true, false));  // the system menu
    EXPECT_FALSE(on_system_key_down(k.state, k.host, KEY_F10, false, false));   // F10 alone
    EXPECT_FALSE(on_system_key_down(k.state, k.host, KEY_UP, false, false));
}

TEST(TypeAhead, PrefixesAreFoldedAndMatchedFromTheCurrentRow) {
    const std::vector<std::string> names = {"Beta", "alpha", "ÄRGER", "Alps", "ärmel", "ΣΟΦΊΑ", "beach"};
    const auto name = [&](std::size_t i) { return std::string_view(names[i]); };
    struct Case {
        std::string typed;
        std::optional<std::size_t> current;
        std::optional<std::size_t> want;
    };
    const Case cases[] = {
        {"a", std::nullopt, 1},  // from the top
        {"a", 1, 3},             // one letter again: the next name with it
        {"a", 3, 1},             // wrapping
        {"al", 1, 1},            // a longer prefix keeps a row that still matches
        {"alps", 1, 3},
        {"aa", 1, 3},  // a letter repeated cycles
        {"aaa", 3, 1},
        {"är", std::nullopt, 2},  // ÄRGER, case folded past ASCII
        {"ärm", 2, 4},
        {"σοφ", std::nullopt, 5},
        {"be", 0, 0},
        {"bea", 0, 6},
        {"x", 2, std::nullopt},
        {"b", 9, 0},  // a current row past the end counts as none
    };
    for (const Case& c : cases)
        EXPECT_EQ(type_ahead_match(names.size(), name, c.current, c.typed), c.want)
            << c.typed << " from " << c.current.value_or(99);
    EXPECT_FALSE(starts_with_folded("İx", "ix"));  // İ lowers to i and a combining dot
    EXPECT_TRUE(starts_with_folded("İx", "i\u0307x"));
}

TEST(TypeAhead, UnitsPausesSurrogatesAndControls) {
    TypeAhead t;
    const auto start = std::chrono::steady_clock::time_point{} + 10s;
    EXPECT_TRUE(type_unit(t, u'D', start));
    EXPECT_TRUE(type_unit(t, u'o', start + 900ms));
    EXPECT_EQ(t.typed, "do");
    EXPECT_TRUE(type_unit(t, u' ', start + 1s));  // a space inside a prefix
    EXPECT_EQ(t.typed, "do ");
    EXPECT_TRUE(type_unit(t, u'X', start + 2500ms));  // after a pause: a new prefix
    EXPECT_EQ(t.typed, "x");
    EXPECT_FALSE(type_unit(t, u'\b', start + 2600ms));
    EXPECT_FALSE(type_unit(t, u'\t', start + 2600ms));
    EXPECT_FALSE(type_unit(t, 0x7F, start + 2600ms));
    EXPECT_EQ(t.typed, "x");
    EXPECT_FALSE(type_unit(t, u' ', start + 5s));  // a space never starts a prefix
    EXPECT_FALSE(type_unit(t, 0xD83D, start + 6s));
    EXPECT_TRUE(type_unit(t, 0xDE00, start + 6s));
    EXPECT_EQ(t.typed, "\U0001F600");
    EXPECT_FALSE(type_unit(t, 0xDE00, start + 8s));  // a lone low half
}

TEST(TypeAhead, TypingInTheListAndTheTreeWithThePauseOfTheClock) {
    Results r(R"(
        alpha/x 10
        apple/x 20
        banana/x 30
        avocado 40
        berry 5
    )");
    r.state.list_has_focus = true;
    const auto type = [&](char16_t c, std::chrono::milliseconds after) {
        r.host.clock += after;
        on_char(r.state, r.host, c);
        return r.state.list_selection ? std::string(r.state.list_rows[*r.state.list_selection].name) : "";
    };
    // The list by size: avocado, banana, apple, alpha, berry.
    EXPECT_EQ(type(u'A', 5s), "avocado");
    EXPECT_EQ(type(u'a', 100ms), "apple");  // the same letter again cycles
    EXPECT_EQ(type(u'a', 100ms), "alpha");
    EXPECT_EQ(type(u'a', 100ms), "avocado");
    EXPECT_EQ(type(u'b', 2s), "banana");
    EXPECT_EQ(type(u'e', 200ms), "berry");     // "be"
    EXPECT_EQ(type(u'a', 1500ms), "avocado");  // paused: "a" again, from berry, wrapping
    EXPECT_EQ(r.state.folder_in_view, 0u);     // selecting never opens

    // In the tree (root, alpha, apple, banana by name order of children: banana, apple, alpha).
    r.state.list_has_focus = false;
    r.host.clock += 5s;
    on_char(r.state, r.host, u'a');
    EXPECT_EQ(r.state.folder_in_view, r.node_named("apple"));
    on_char(r.state, r.host, u'l');  // "al"
    EXPECT_EQ(r.state.folder_in_view, r.node_named("alpha"));
    EXPECT_FALSE(r.state.list_has_focus);
}

// While the filter box has the keyboard, letters are typed into it and select nothing.
TEST(TypeAhead, LettersGoToTheFilterBoxWhenItHasTheKeyboard) {
    Keys r;
    r.state.list_selection.reset();
    focus_filter(r.state, r.host);
    r.type(u"do");
    EXPECT_EQ(r.state.views.filter, "do");
    EXPECT_EQ(r.state.list_rows.size(), 1u);  // docs
    EXPECT_FALSE(r.state.list_selection);
}

TEST(ContextMenuKeys, AppsAndShiftF10OpenTheMenuAtTheSelectedRow) {
    Results r(std::string([] {
        std::string d;
        for (int i = 0; i < 40; ++i)
            d += "f" + std::to_string(100 + i) + " " + std::to_string(500 - i) + "\n";
        return d;
    }()));
    r.state.list_has_focus = true;
    on_key_down(r.state, r.host, KEY_APPS, false);  // nothing selected: no menu
    EXPECT_TRUE(r.host.menus.empty());

    r.state.list_selection = 30;  // below the view: scrolled to first
    on_key_down(r.state, r.host, KEY_APPS, false);
    EXPECT_TRUE(on_system_key_down(r.state, r.host, KEY_F10, false, true));
    on_key_down(r.state, r.host, KEY_F10, false, true);
    ASSERT_EQ(r.host.menus.size(), 3u);
    const Layout layout = compute_layout(r.state, r.state.client_width, r.state.client_height);
    const VisibleRows shown = visible_list_rows(r.state, layout);
    ASSERT_LE(shown.first, 30u);
    ASSERT_GT(shown.end, 30u);
    for (const auto& m : r.host.menus) {
        EXPECT_EQ(m.y, shown.top_of(30) + shown.row_height);
        EXPECT_TRUE(layout.column_name.left < m.x && m.x < layout.column_name.right);
    }
    on_key_down(r.state, r.host, KEY_F10, false, false);  // F10 alone is not the menu
    r.state.list_has_focus = false;                       // the tree has no menu
    on_key_down(r.state, r.host, KEY_APPS, false);
    EXPECT_EQ(r.host.menus.size(), 3u);
}

}  // namespace
}  // namespace vesk::ui
