/*
 * Packs a name into an object whose last byte tells how to read the rest: the length of a text
 * stored in place, or a marker that the first bytes hold a heap block's address. The constructor
 * picks the form, and the accessors follow that byte to return views into the object or its block,
 * which last only until the name is changed or destroyed.
 */
#include "core/folder_name.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace vesk {

// Rounds the end of the text up to a multiple of the unit's alignment: with 2-byte units, a 5-byte
// text gives (8 + 5 + 1) / 2 * 2 = 14.
std::size_t FolderName::units_offset(std::size_t text_size) noexcept {
    constexpr std::size_t align = alignof(PathChar);
    return (sizeof(Block) + text_size + align - 1) / align * align;
}

FolderName::FolderName(std::string_view text, PlatformPathView units) {
    clear_bytes();
    if (units.empty() && text.size() <= INLINE_MAX) {
        std::memcpy(bytes_, text.data(), text.size());
        bytes_[INLINE_MAX] = static_cast<unsigned char>(text.size());
        return;
    }
    constexpr std::size_t limit = std::numeric_limits<std::uint32_t>::max();
    if (text.size() >= limit || units.size() >= limit) throw std::length_error("folder name too long");
    const std::size_t size = units_offset(text.size()) + units.size() * sizeof(PathChar);
    void* raw = ::operator new(size);
    Block* b = static_cast<Block*>(raw);
    b->text_size = static_cast<std::uint32_t>(text.size());
    b->units_size = static_cast<std::uint32_t>(units.size());
    char* base = static_cast<char*>(raw);
    if (!text.empty()) std::memcpy(base + sizeof(Block), text.data(), text.size());
    if (!units.empty())
        std::memcpy(base + units_offset(text.size()), units.data(), units.size() * sizeof(PathChar));
    // Copied as bytes because the array is aligned to 4 only, which may be less than a pointer
    // needs.
    std::memcpy(bytes_, &raw, sizeof raw);
    bytes_[INLINE_MAX] = ON_HEAP;
}

FolderName::FolderName(const FolderName& other) : FolderName() {
    if (!other.on_heap()) {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        return;
    }
    FolderName(other.text(), other.units()).swap(*this);
}

FolderName& FolderName::operator=(const FolderName& other) {
    // The copy is complete before the swap, so a failed allocation leaves this name unchanged; the
    // temporary then frees the old block.
    if (this != &other) FolderName(other).swap(*this);
    return *this;
}

const FolderName::Block* FolderName::block() const noexcept {
    const void* raw;
    std::memcpy(&raw, bytes_, sizeof raw);
    return static_cast<const Block*>(raw);
}

std::string_view FolderName::text() const noexcept {
    if (!on_heap()) return {reinterpret_cast<const char*>(bytes_), bytes_[INLINE_MAX]};
    const Block* b = block();
    return {reinterpret_cast<const char*>(b) + sizeof(Block), b->text_size};
}

PlatformPathView FolderName::units() const noexcept {
    if (!on_heap()) return {};
    const Block* b = block();
    if (b->units_size == 0) return {};
    const char* at = reinterpret_cast<const char*>(b) + units_offset(b->text_size);
    return {reinterpret_cast<const PathChar*>(at), b->units_size};
}

}  // namespace vesk
