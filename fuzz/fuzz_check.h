#pragma once
// What every fuzz target shares: CHECK, which aborts with a description of what the input meant
// (libFuzzer then saves the input), and FuzzInput, which reads typed values off the input bytes.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

namespace vesk::fuzz {

[[noreturn]] inline void fail(const char* condition, const char* file, int line, const std::string& meaning) {
    std::fprintf(stderr, "\n%s:%d: CHECK(%s) failed\n  %s\n", file, line, condition, meaning.c_str());
    std::fflush(stderr);
    std::abort();
}

// Whether the checks of known faults not fixed yet (CHECK_KNOWN) run too: VESK_FUZZ_KNOWN_FAULTS=1. Off
// by default, so that a fault already found and written down does not stop every run until it is fixed.
inline bool known_faults_checked() {
    static const bool on = [] {
        const char* v = std::getenv("VESK_FUZZ_KNOWN_FAULTS");
        return v != nullptr && *v != '\0' && *v != '0';
    }();
    return on;
}

// The bytes of a text, printable ASCII as it is and everything else as \xNN, in quotes.
inline std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out + "\"";
}

// UTF-16 units as a list of hex numbers.
template <class C>
std::string quoted_units(std::basic_string_view<C> units) {
    std::string out = "[";
    for (std::size_t i = 0; i < units.size(); ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%s%04X", i ? " " : "", static_cast<unsigned>(units[i]));
        out += buf;
    }
    return out + "]";
}

// Typed values read from the front of the input; past its end every read gives zeros, so a short
// input still means something.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    std::size_t remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }

    std::uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
    bool boolean() { return (u8() & 1) != 0; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(u8() | (u8() << 8)); }
    std::uint32_t u32() { return u16() | (std::uint32_t{u16()} << 16); }
    std::uint64_t u64() { return u32() | (std::uint64_t{u32()} << 32); }
    double f64() {
        const std::uint64_t bits = u64();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    // A value below `n` (n > 0).
    std::uint64_t below(std::uint64_t n) { return (n <= 256 ? u8() : n <= 65536 ? u16() : u64()) % n; }
    // An unsigned value of 0 to 64 significant bits, the count chosen by the input, so that small and
    // huge values are both common.
    std::uint64_t sized_u64() {
        const unsigned bits = u8() % 65;
        const std::uint64_t v = u64();
        return bits == 64 ? v : v & ((std::uint64_t{1} << bits) - 1);
    }
    // Up to `max` bytes.
    std::string bytes(std::size_t max) {
        const std::size_t n = std::min<std::size_t>(below(max + 1), remaining());
        std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }
    // Whatever is left.
    std::string rest() {
        std::string out;
        if (pos_ < size_) out.assign(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
        pos_ = size_;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace vesk::fuzz

// CHECK for a known fault: runs only when known_faults_checked().
#define CHECK_KNOWN(condition, meaning)                                      \
    do {                                                                     \
        if (::vesk::fuzz::known_faults_checked()) CHECK(condition, meaning); \
    } while (0)

// Aborts with `meaning` (anything that can be streamed) when `condition` is false.
#define CHECK(condition, meaning)                                                        \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::ostringstream vesk_fuzz_meaning;                                        \
            vesk_fuzz_meaning << meaning;                                                \
            ::vesk::fuzz::fail(#condition, __FILE__, __LINE__, vesk_fuzz_meaning.str()); \
        }                                                                                \
    } while (0)
