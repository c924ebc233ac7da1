#pragma once
// How the scanned tree addresses its folders.

#include <cstdint>

namespace vesk {

using NodeId = std::uint64_t;
// A child as its parent's list holds it: a node id in 32 bits, half the size of a NodeId. A tree
// holds fewer than MAX_NODES nodes, so every id of a sound tree fits.
using ChildId = std::uint32_t;
inline constexpr NodeId MAX_NODES = 0xFFFF'FFFFu;

}  // namespace vesk
