#pragma once
// A random folder arena like the ones a scan leaves: each folder's parent an earlier folder (biased
// toward recent ones, giving both deep chains and wide folders), short mixed-case and non-ASCII names,
// a quarter of the sizes 0 so that equal sizes exercise the name rules, children in creation order.
// The same seed every time, so runs compare.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/scan_tree.h"

namespace vesk::bench {

inline std::vector<Node> random_folders(std::size_t count) {
    std::uint64_t s = 0x9e3779b97f4a7c15ULL;
    const auto next = [&] {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    };
    static const char* stems[] = {"Docs",
                                  "src",
                                  "caf\xc3\xa9",
                                  "\xc3\x9c"
                                  "ber",
                                  "data",
                                  "\xce\xa3igma",
                                  "photos"};
    std::vector<Node> nodes(count);
    for (std::size_t i = 0; i < count; ++i) {
        Node& n = nodes[i];
        n.set_name(std::string(stems[next() % 7]) + std::to_string(next() % 1000));
        n.own_size = (next() % 4 == 0) ? 0 : next() % 10'000'000;
        n.file_count = next() % 30;
        if (i > 0) {
            const std::size_t parent =
                (next() % 2 == 0) ? next() % i : i - 1 - next() % std::min<std::size_t>(i, 50);
            n.set_parent(parent);
            nodes[parent].children.push_back(static_cast<ChildId>(i));
        }
    }
    return nodes;
}

}  // namespace vesk::bench
