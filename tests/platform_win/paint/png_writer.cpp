/*
 * Turns a picture of 32-bit colour words into the bytes of a complete PNG file, all in memory. The
 * rows are first laid out as a filter byte followed by RGB triples, then squeezed into a single
 * deflate block, and the result is framed in chunks that carry a length and a CRC. The row stride
 * travels with the raw bytes, because the compressor looks for repeats exactly one row back. Bits
 * gather in a partly filled byte until the writer is flushed, so the flush has to come before the
 * checksum is appended.
 */
#include "png_writer.h"

#include <algorithm>
#include <array>

namespace vesk::testing {
namespace {

// Appends to the caller's vector through a reference as each byte fills up. Nothing else may
// append to that vector between the first bit and flush, or the bytes would end up out of order.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    // Bits go in least significant first, as deflate packs its fields.
    void bits(std::uint32_t value, int count) {
        // A count of 0 writes nothing, which is what match_code relies on for codes without extra
        // bits.
        for (int i = 0; i < count; ++i) push((value >> i) & 1u);
    }
    // Huffman codes are sent most significant bit first.
    void code(std::uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i) push((value >> i) & 1u);
    }
    // Pads the unfinished byte with zero bits. On a byte boundary it adds nothing, so calling it
    // twice is harmless.
    void flush() {
        if (used_) out_.push_back(current_);
        current_ = 0;
        used_ = 0;
    }

private:
    void push(std::uint32_t bit) {
        // The first bit lands in bit 0: pushing 1, 0, 1 and flushing gives 0x05.
        current_ = static_cast<std::uint8_t>(current_ | (bit << used_));
        if (++used_ == 8) flush();
    }
    std::vector<std::uint8_t>& out_;
    std::uint8_t current_ = 0;
    int used_ = 0;
};

// The fixed literal/length code of deflate.
void literal_code(BitWriter& w, std::uint32_t symbol) {
    // Symbol 65 becomes 0x71 in 8 bits, and the end mark 256 becomes seven zero bits. Literals
    // from 144 up cost 9 bits.
    if (symbol < 144) return w.code(0x30 + symbol, 8);
    if (symbol < 256) return w.code(0x190 + symbol - 144, 9);
    if (symbol < 280) return w.code(symbol - 256, 7);
    w.code(0xC0 + symbol - 280, 8);
}

// Entry i is the shortest length of symbol 257 + i; the extra bits are added to it. 258 has an
// entry of its own without extra bits.
constexpr std::array<std::uint16_t, 29> LENGTH_BASE = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> LENGTH_EXTRA = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> DIST_BASE = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> DIST_EXTRA = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Needs a length of 3 to 258 and a distance of 1 to 32768, since the downward searches have no
// other stop. Length 20 finds base 19 at index 12, so symbol 269 goes out with the value 1 in two
// extra bits.
void match_code(BitWriter& w, std::size_t length, std::size_t distance) {
    std::size_t i = LENGTH_BASE.size() - 1;
    while (LENGTH_BASE[i] > length) --i;
    literal_code(w, static_cast<std::uint32_t>(257 + i));
    w.bits(static_cast<std::uint32_t>(length - LENGTH_BASE[i]), LENGTH_EXTRA[i]);
    std::size_t d = DIST_BASE.size() - 1;
    while (DIST_BASE[d] > distance) --d;
    // Distance codes have a fixed 5 bits and go out high bit first, unlike the extra bits after
    // them.
    w.code(static_cast<std::uint32_t>(d), 5);
    w.bits(static_cast<std::uint32_t>(distance - DIST_BASE[d]), DIST_EXTRA[d]);
}

// The inversions on entry and exit cancel between calls, so passing an earlier result as crc
// continues the same checksum.
std::uint32_t crc32(std::span<const std::uint8_t> data, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::uint8_t b : data) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char (&type)[5], std::span<const std::uint8_t> body) {
    put32(out, static_cast<std::uint32_t>(body.size()));
    // Taken after the length is written, because a PNG chunk's CRC covers the type and the body
    // but not the length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(std::span(out).subspan(start)));
}

}  // namespace

std::vector<std::uint8_t> zlib_compress(std::span<const std::uint8_t> data, std::size_t row_stride) {
    constexpr std::size_t MAX_MATCH = 258, MAX_DISTANCE = 32768;
    std::vector<std::uint8_t> out = {0x78, 0x01};
    BitWriter w(out);
    w.bits(1, 1);  // the one and last block
    w.bits(1, 2);  // fixed Huffman codes
    std::size_t i = 0;
    while (i < data.size()) {
        std::size_t best_length = 0, best_distance = 0;
        // The previous pixel (3 bytes back) and the row above are where flat pictures repeat themselves.
        for (std::size_t distance : {std::size_t{3}, row_stride}) {
            // A distance beyond i would reach back before the start of the data, and a stride of 0
            // or above the deflate window offers no candidate.
            if (distance == 0 || distance > i || distance > MAX_DISTANCE) continue;
            // The match may run past its own source: a flat row matches at distance 3 for up to
            // 258 bytes, as the decoder copies bytes it has just produced.
            std::size_t length = 0;
            const std::size_t limit = std::min(MAX_MATCH, data.size() - i);
            while (length < limit && data[i + length] == data[i + length - distance]) ++length;
            // On a tie the first candidate stays, which is the pixel distance with its shorter
            // code.
            if (length > best_length) best_length = length, best_distance = distance;
        }
        if (best_length >= 3) {
            match_code(w, best_length, best_distance);
            i += best_length;
        } else {
            literal_code(w, data[i++]);
        }
    }
    literal_code(w, 256);
    w.flush();

    // Adler-32 over the uncompressed bytes. Both sums stay below 65521, so each fits its half of
    // the word; empty input gives 1.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, (b << 16) | a);
    return out;
}

std::vector<std::uint8_t> encode_png(std::span<const std::uint32_t> pixels, std::uint32_t width,
                                     std::uint32_t height) {
    // A width of 1280 gives 3841 bytes per row. Widening first keeps the product from wrapping at
    // 32 bits.
    const std::size_t stride = std::size_t{width} * 3 + 1;
    std::vector<std::uint8_t> raw;
    raw.reserve(stride * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[std::size_t{y} * width + x];
            raw.push_back(static_cast<std::uint8_t>(p >> 16));
            raw.push_back(static_cast<std::uint8_t>(p >> 8));
            raw.push_back(static_cast<std::uint8_t>(p));
        }
    }
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlib_compress(raw, stride));
    chunk(png, "IEND", {});
    return png;
}

}  // namespace vesk::testing
