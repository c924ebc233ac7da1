#pragma once
// A stable sort of records by a 96-bit key, least significant byte first, passing over the bytes that
// every record shares: a sort by a numeric column with ties by rank takes a pass per byte in which
// the keys differ, and records already in order take none.

#include <cstdint>
#include <span>

#include "core/scratch_array.h"

namespace vesk {

struct RadixRecord {
    std::uint64_t high;  // the key's more significant part
    std::uint32_t low;
    std::uint32_t value;  // carried along, not compared
};

// Sorts `records` by (high, low), equal keys keeping their order. `spare` is scratch space, kept by
// the caller so that sorts in a row reuse it.
void radix_sort(std::span<RadixRecord> records, ScratchArray<RadixRecord>& spare);

}  // namespace vesk
