#pragma once
// A small PNG encoder for the screenshots: 8-bit RGB, deflate with the fixed Huffman codes and matches
// against the previous pixel and the row above, which is all flat-coloured window pictures need.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vesk::testing {

// The PNG file of a width × height picture given as 0x00RRGGBB words, rows top to bottom.
std::vector<std::uint8_t> encode_png(std::span<const std::uint32_t> pixels, std::uint32_t width,
                                     std::uint32_t height);

// The zlib stream of the bytes (exposed for its test).
std::vector<std::uint8_t> zlib_compress(std::span<const std::uint8_t> data, std::size_t row_stride);

}  // namespace vesk::testing
