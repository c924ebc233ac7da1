#include "cli/shown_path.h"

#include <vector>

#include "cli/escape.h"

namespace vesk::cli {

NameStart join_shown(PlatformPath& path, std::string& shown, JoinRule join, PlatformPathView name) {
    const NameStart before{path.size(), shown.size()};
    join(path, name);
    const PlatformPathView joined = path;
    if (!joined.ends_with(name)) {
        // No rule changes the name itself; were one to, the whole path is shown as a path.
        shown.clear();
        append_escaped_path(shown, joined);
        return before;
    }
    const std::size_t name_at = joined.size() - name.size();
    // A join appends at most a separator and the name, except that the first one may give an
    // extended root (\\?\C:\x) its plain form: the text is then made again from the joined path.
    if (name_at >= before.path_length && name_at - before.path_length <= 1) {
        append_escaped_path(shown, joined.substr(before.path_length, name_at - before.path_length));
    } else {
        shown.clear();
        append_escaped_path(shown, joined.substr(0, name_at));
    }
    const NameStart start{name_at, shown.size()};
    append_escaped_name(shown, name);
    return start;
}

std::string shown_node_path(const ScanTree& tree, NodeId id) {
    if (id >= tree.nodes.size()) return {};
    std::vector<NodeId> chain;  // from `id` up to, not including, the root, as node_path walks it
    for (NodeId at = id; at != tree.root;) {
        chain.push_back(at);
        const std::optional<NodeId> parent = tree.nodes[at].parent();
        if (!parent || *parent >= at) break;
        at = *parent;
    }
    PlatformPath path = tree.root_path;
    std::string shown = escaped_path(path);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Node& n = tree.nodes[*it];
        if (!n.units().empty())
            join_shown(path, shown, tree.join_rule, n.units());
        else
            join_shown(path, shown, tree.join_rule, path_from_text(n.name()));
    }
    return shown;
}

}  // namespace vesk::cli
