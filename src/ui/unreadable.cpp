#include "ui/unreadable.h"

#include <algorithm>
#include <vector>

#include "core/escaped_text.h"
#include "core/format.h"
#include "ui/app_state.h"
#include "ui/layout.h"
#include "ui/scale.h"
#include "ui/window_host.h"

namespace vesk::ui {

bool is_unreadable(const ScanTree& tree, NodeId id) noexcept {
    return std::find(tree.unreadable_ids.begin(), tree.unreadable_ids.end(), id) != tree.unreadable_ids.end();
}

std::string unreadable_folders_text(const ScanTree& tree) {
    std::vector<PlatformPath> paths;
    paths.reserve(tree.unreadable_ids.size());
    for (const NodeId id : tree.unreadable_ids)
        if (tree.node(id)) paths.push_back(node_path(tree, id));
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    const std::uint64_t total = std::max<std::uint64_t>(tree.unreadable_folders, paths.size());

    std::string text =
        total == 1 ? std::string("This folder could not be read, so what it holds is not counted:")
                   : format_count(total) + " folders could not be read, so what they hold is not counted:";
    text += "\n";
    const std::size_t listed = std::min(paths.size(), UNREADABLE_LISTED);
    for (std::size_t i = 0; i < listed; ++i) text += "\n" + escape_controls(path_to_text(paths[i]));
    if (total > listed) text += "\n\nand " + format_count(total - listed) + " more.";
    return text;
}

Rect unreadable_count_rect(const AppState& state, const Layout& layout) noexcept {
    if (!shows_results(state) || state.tree->unreadable_folders == 0 || layout.status.empty()) return {};
    const Rect& r = layout.status;
    // The message's part of the line, as the status line paints it: up to 55 % of the width.
    const std::int64_t left = std::int64_t{r.left} + scale(14, state.dpi);
    const std::int64_t split = r.left + std::max<std::int64_t>(r.width(), 0) * 55 / 100;
    if (split <= left) return {};
    return Rect{static_cast<std::int32_t>(left), r.top, static_cast<std::int32_t>(split), r.bottom};
}

void show_unreadable_folders(const AppState& state, WindowHost& host) {
    if (!shows_results(state)) return;
    host.show_error(UNREADABLE_CAPTION, unreadable_folders_text(*state.tree));
}

}  // namespace vesk::ui
