/*
 * Sets a finished scan against the previous one of the same root and words the difference.
 * exchange_history yields the baseline, whose old sizes are looked up by the node ids of the
 * current tree; changes_report therefore checks that the two fit before it reads any of them.
 */
#include "cli/cli_history.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "cli/escape.h"
#include "core/format.h"
#include "core/history/history_store.h"
#include "core/history/snapshot.h"

namespace vesk::cli {

std::optional<Baseline> exchange_history(const PlatformPath& folder, const ScanTree& tree,
                                         const HistoryRoot& history_root, std::int64_t now,
                                         std::ostream& err) {
    if (tree.root != 0 || tree.nodes.empty()) return std::nullopt;
    // An empty function keeps the root as scanned; one that returns none ends the exchange with
    // nothing compared or recorded.
    const std::optional<PlatformPath> root = history_root ? history_root(tree.root_path) : tree.root_path;
    if (!root) return std::nullopt;
    // The tree itself, read in place: no copy of a million folders is made for the history.
    const TreeSource current(tree, *root, now);
    const HistoryStore store(folder);
    // Must come before record(): afterwards the newest scan in the store would be this one,
    // compared with itself.
    std::optional<Baseline> baseline = store.compare(current);
    std::string problem;
    try {
        // Failure comes as an error result or as an exception; either becomes one line on `err`,
        // and the baseline already read is still returned.
        if (Result<void> recorded = store.record(current); !recorded) problem = recorded.error().message;
    } catch (const std::exception&) {
        problem = "out of memory";
    }
    if (!problem.empty()) {
        std::string line = "vesk-cli: the scan was not recorded in the history: ";
        append_escaped(line, problem);
        err << line << "\n";
    }
    return baseline;
}

std::string changes_report(const ScanTree& tree, const std::optional<Baseline>& baseline, std::int64_t now,
                           std::string_view root_path_text, std::uint64_t top) {
    std::string out = "Folder      ";
    append_escaped(out, root_path_text);
    out.push_back('\n');
    // Guards the indexing of `before` by node id in change_of.
    if (!baseline || !baseline_fits(*baseline, tree)) {
        out += "No previous scan of this folder to compare with.\n";
        return out;
    }
    const auto change_of = [&](NodeId id) {
        return folder_change(tree.nodes[id].size, baseline->before[id]);
    };
    const std::string since = since_text(*baseline, now);
    out += "Change      " + signed_size_text(change_of(tree.root).bytes) + " " + since + "\n";

    std::vector<NodeId> grown;
    for (NodeId id = 0; id < tree.nodes.size(); ++id)
        if (id != tree.root && change_of(id).bytes > 0) grown.push_back(id);
    // Largest growth first; equal growth falls back to the lower id, so the order is the same on
    // every run over the same tree.
    const auto before = [&](NodeId a, NodeId b) {
        const std::int64_t x = change_of(a).bytes, y = change_of(b).bytes;
        return x != y ? x > y : a < b;
    };
    // The smaller is taken in 64 bits before the cast: with `top` 10 and 3 grown folders, n is 3.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(top, grown.size()));
    if (n == 0) return out;
    std::partial_sort(grown.begin(), grown.begin() + static_cast<std::ptrdiff_t>(n), grown.end(), before);
    out += "\nLargest growth\n";
    for (std::size_t i = 0; i < n; ++i) {
        std::string text = change_text(change_of(grown[i]));
        // Right-aligns to 12 bytes: a text of 8 gets 4 spaces in front, a longer one stays whole.
        if (text.size() < 12) text.insert(0, 12 - text.size(), ' ');
        out += text + "  ";
        append_escaped(out, path_to_text(node_path(tree, grown[i])));
        out.push_back('\n');
    }
    return out;
}

}  // namespace vesk::cli
