#pragma once
// Random trees for the fake file system, with what a scan of each must report worked out from the
// generated tree alone: a seed gives the same tree with every standard library.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/scan_tree.h"
#include "support/fake_file_system.h"

namespace vesk::testing {

// splitmix64: small, and the same numbers from every standard library.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed * 0x2545F4914F6CDD1Dull + 1) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi].
    std::uint64_t between(std::uint64_t lo, std::uint64_t hi) { return lo + next() % (hi - lo + 1); }
    bool chance(std::uint64_t percent) { return next() % 100 < percent; }

private:
    std::uint64_t state_;
};

enum class Trait { None, Fail, Throw, ThrowEmpty, ThrowOther, NoDescend };

inline bool listing_fails(Trait t) {
    return t == Trait::Fail || t == Trait::Throw || t == Trait::ThrowEmpty || t == Trait::ThrowOther;
}

struct ModelFolder {
    std::string name;
    std::string rel;  // below the root, '/'-joined; empty for the root
    Trait trait = Trait::None;
    std::string text;  // the failure's message or the exception's text
    std::vector<std::uint64_t> files;
    std::vector<std::size_t> folders;  // child folders, by index
    std::set<std::string> names;       // every name listed in it
};

struct Expected {
    std::optional<std::string> root_failure;  // the Failed message, when the root's listing fails
    std::uint64_t files = 0, folders = 0, unreadable = 0, bytes = 0;
    std::set<PlatformPath> entered;   // every folder the scan lists, the root included
    std::vector<std::uint64_t> size;  // per model folder: what its node's size must be
};

struct RandomTree {
    std::vector<ModelFolder> folders;  // the root first
    std::string description;           // the fake file system's literal description
    Expected expected;
};

inline std::string attribute_text(const ModelFolder& f) {
    switch (f.trait) {
        case Trait::Fail:
            return " !fail " + f.text;
        case Trait::Throw:
            return " !throw " + f.text;
        case Trait::ThrowEmpty:
            return " !throw";
        case Trait::ThrowOther:
            return " !throw-other";
        case Trait::NoDescend:
            return " !nodescend";
        case Trait::None:
            break;
    }
    return "";
}

inline Trait pick_trait(Rng& rng, std::uint64_t fault_percent) {
    if (!rng.chance(fault_percent)) return Trait::None;
    switch (rng.between(0, 9)) {
        case 0:
        case 1:
        case 2:
        case 3:
            return Trait::Fail;
        case 4:
        case 5:
            return Trait::Throw;
        case 6:
            return Trait::ThrowEmpty;
        case 7:
            return Trait::ThrowOther;
        default:
            return Trait::NoDescend;
    }
}

// Adds folder `index` and what is below it to tree.expected; returns the folder's size. A failing
// listing is an unreadable folder with no contents, a folder not to enter is no node at all, and a
// folder under either is never listed.
inline std::uint64_t expect_folder(RandomTree& tree, const FakeFileSystem& fs, std::size_t index) {
    const ModelFolder& f = tree.folders[index];
    Expected& e = tree.expected;
    e.entered.insert(fs.path(f.rel));
    if (index != 0) ++e.folders;
    std::uint64_t size = 0;
    if (listing_fails(f.trait)) {
        if (index == 0) {
            e.root_failure =
                f.trait == Trait::Fail || f.trait == Trait::Throw ? f.text : "filesystem read panicked";
        } else {
            ++e.unreadable;
        }
    } else {
        e.files += f.files.size();
        for (std::uint64_t s : f.files) size += s;
        e.bytes += size;
        for (std::size_t c : f.folders)
            if (tree.folders[c].trait != Trait::NoDescend) size += expect_folder(tree, fs, c);
    }
    tree.expected.size[index] = size;
    return size;
}

// Works out tree.expected for a scan of `fs`, the fake file system built from tree.description.
inline void work_out_expected(RandomTree& tree, const FakeFileSystem& fs) {
    tree.expected = Expected{};
    tree.expected.size.assign(tree.folders.size(), 0);
    (void)expect_folder(tree, fs, 0);
}

// A tree of one of a few shapes (tiny, bushy, large, one deep chain, one wide folder), with a fault
// rate of its own. Names repeat across folders and differ only in case within one, so the order's
// tie rules are exercised.
inline RandomTree random_tree(Rng& rng) {
    RandomTree tree;
    tree.folders.push_back(ModelFolder{"root", "", Trait::None, "", {}, {}, {}});
    const std::uint64_t shape = rng.between(0, 10);
    std::uint64_t folder_count = 0, file_count = 0, deep_percent = 20;
    if (shape == 0) {
        folder_count = rng.between(0, 3), file_count = rng.between(0, 5);
    } else if (shape <= 5) {
        folder_count = rng.between(1, 60), file_count = rng.between(0, 150);
    } else if (shape <= 7) {
        folder_count = rng.between(60, 200), file_count = rng.between(100, 500);
    } else if (shape == 8) {
        folder_count = rng.between(100, 400), file_count = rng.between(0, 100), deep_percent = 95;
    } else if (shape == 9) {
        folder_count = rng.between(0, 20), file_count = rng.between(300, 900), deep_percent = 0;
    } else {
        // Wide: hundreds of folders queued at once, which workers take several at a time.
        folder_count = rng.between(500, 1500), file_count = rng.between(0, 1500), deep_percent = 5;
    }
    const std::uint64_t fault_percent = std::array<std::uint64_t, 3>{0, 5, 25}[rng.between(0, 2)];
    std::uint64_t delays_left = rng.between(0, 3);

    const auto unique_name = [&](ModelFolder& parent, std::string base) {
        std::string name = base;
        for (int n = 2; parent.names.count(name); ++n) name = base + "~" + std::to_string(n);
        parent.names.insert(name);
        return name;
    };
    const auto line = [&](const std::string& rel, const std::string& rest) {
        tree.description += rel + rest + "\n";
    };

    // The root may fail (the scan then fails) or stall; it is never a folder not to enter.
    if (rng.chance(6)) {
        ModelFolder& root = tree.folders[0];
        do root.trait = pick_trait(rng, 100);
        while (root.trait == Trait::NoDescend);
        root.text = "root gone " + std::to_string(rng.between(0, 99));
        line("/", attribute_text(root));
    }

    std::uint64_t folders_left = folder_count, files_left = file_count;
    while (folders_left + files_left > 0) {
        const bool make_folder =
            folders_left > 0 &&
            (files_left == 0 || rng.between(0, folders_left + files_left - 1) < folders_left);
        std::size_t parent = tree.folders.size() - 1;
        if (!rng.chance(deep_percent)) parent = rng.between(0, tree.folders.size() - 1);
        if (shape == 9 && !make_folder && rng.chance(90)) parent = 0;  // the wide folder
        const std::string prefix = tree.folders[parent].rel.empty() ? "" : tree.folders[parent].rel + "/";
        if (make_folder) {
            --folders_left;
            ModelFolder f;
            const char* stems[] = {"d", "D", "data", "Data", "\xC3\xA4rger", "x"};  // "ärger"
            f.name = unique_name(tree.folders[parent],
                                 stems[rng.between(0, 5)] + std::to_string(rng.between(0, 9)));
            f.rel = prefix + f.name;
            f.trait = pick_trait(rng, fault_percent);
            f.text = "denied " + std::to_string(rng.between(0, 99));
            line(f.rel + "/", attribute_text(f));
            if (delays_left > 0 && rng.chance(10)) {
                --delays_left;
                line(f.rel + "/", " !delay " + std::to_string(rng.between(1, 2)));
            }
            tree.folders[parent].folders.push_back(tree.folders.size());
            tree.folders.push_back(std::move(f));
        } else {
            --files_left;
            std::uint64_t size = 0;
            switch (rng.between(0, 3)) {
                case 0:
                    size = 0;
                    break;
                case 1:
                    size = rng.between(1, 4096);
                    break;
                case 2:
                    size = 4096 * rng.between(1, 4);
                    break;  // equal sizes, so names decide the order
                default:
                    size = rng.between(0, std::uint64_t{1} << 40);
                    break;
            }
            const std::string name =
                unique_name(tree.folders[parent], "f" + std::to_string(rng.between(0, 30)));
            tree.folders[parent].files.push_back(size);
            line(prefix + name, " " + std::to_string(size));
        }
    }
    if (delays_left > 0 && rng.chance(20)) line("/", " !delay 1");
    return tree;
}

// The first way the tree differs from the generated one, or nothing: node by node, matched by name,
// with each folder's own bytes, file count, rolled-up size and entered sub-folders, children by size.
inline std::optional<std::string> difference_from_model(const RandomTree& tree, const ScanTree& t) {
    std::vector<std::pair<NodeId, std::size_t>> stack{{t.root, 0}};
    std::uint64_t visited = 0;
    while (!stack.empty()) {
        const auto [id, index] = stack.back();
        stack.pop_back();
        ++visited;
        const ModelFolder& f = tree.folders[index];
        const std::string where = "folder '" + (f.rel.empty() ? std::string("(root)") : f.rel) + "'";
        const Node* n = t.node(id);
        if (!n) return where + ": node id " + std::to_string(id) + " out of range";
        if (n->name() != f.name) return where + ": node named '" + std::string(n->name()) + "'";
        const bool listed = !listing_fails(f.trait);
        std::uint64_t own = 0;
        if (listed)
            for (std::uint64_t s : f.files) own += s;
        const std::uint64_t count = listed ? f.files.size() : 0;
        if (n->file_count != count)
            return where + ": " + std::to_string(n->file_count) + " files, expected " + std::to_string(count);
        if (n->own_size != own)
            return where + ": own size " + std::to_string(n->own_size) + ", expected " + std::to_string(own);
        if (n->size != tree.expected.size[index])
            return where + ": size " + std::to_string(n->size) + ", expected " +
                   std::to_string(tree.expected.size[index]);
        std::map<std::string, std::size_t> want;
        if (listed)
            for (std::size_t c : f.folders)
                if (tree.folders[c].trait != Trait::NoDescend) want[tree.folders[c].name] = c;
        if (n->children.size() != want.size())
            return where + ": " + std::to_string(n->children.size()) + " sub-folders, expected " +
                   std::to_string(want.size());
        std::optional<std::uint64_t> previous;
        for (NodeId c : n->children) {
            const Node* child = t.node(c);
            if (!child) return where + ": child id " + std::to_string(c) + " out of range";
            const auto it = want.find(std::string(child->name()));
            if (it == want.end())
                return where + ": unexpected or repeated sub-folder '" + std::string(child->name()) + "'";
            if (previous && child->size > *previous) return where + ": children not in size order";
            previous = child->size;
            stack.push_back({c, it->second});
            want.erase(it);
        }
    }
    if (visited != t.nodes.size())
        return std::to_string(t.nodes.size()) + " nodes, " + std::to_string(visited) +
               " reachable from the root";
    return std::nullopt;
}

}  // namespace vesk::testing
