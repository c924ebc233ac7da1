#pragma once
// The name of a folder node in 20 bytes: its UTF-8 text and, when that text does not spell them (an
// unpaired surrogate, ill-formed bytes), the name's own units beside it. A text of up to 19 bytes
// without own units is kept inline, which is nearly every folder name; anything else is one block on
// the heap holding both. A scan keeps one per folder, so its size matters: 20 bytes fill a node's
// 72 with its 32-bit parent link, and a name kept on the heap costs 32 bytes more.

#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "core/native_path.h"

namespace vesk {

class FolderName {
public:
    FolderName() noexcept { clear_bytes(); }
    // Throws std::bad_alloc or std::length_error (a text or units of 4 GiB or more).
    explicit FolderName(std::string_view text, PlatformPathView units = {});
    FolderName(const FolderName& other);
    FolderName& operator=(const FolderName& other);
    FolderName(FolderName&& other) noexcept : FolderName() { swap(other); }
    FolderName& operator=(FolderName&& other) noexcept {
        FolderName(std::move(other)).swap(*this);
        return *this;
    }
    ~FolderName() { release(); }

    std::string_view text() const noexcept;
    // The own units, or empty when the text spells them.
    PlatformPathView units() const noexcept;

    // Inline, as moves are: names are moved wherever nodes and listed files are.
    void swap(FolderName& other) noexcept {
        unsigned char tmp[sizeof bytes_];
        std::memcpy(tmp, bytes_, sizeof bytes_);
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        std::memcpy(other.bytes_, tmp, sizeof bytes_);
    }

private:
    static constexpr std::size_t INLINE_MAX = 19;
    static constexpr unsigned char ON_HEAP = 0xFF;  // in the tag byte; else the tag is the inline length

    // The heap block: this header, the text, then the units at their own alignment.
    struct Block {
        std::uint32_t text_size;
        std::uint32_t units_size;
    };
    static std::size_t units_offset(std::size_t text_size) noexcept;

    bool on_heap() const noexcept { return bytes_[INLINE_MAX] == ON_HEAP; }
    const Block* block() const noexcept;
    void clear_bytes() noexcept { std::memset(bytes_, 0, sizeof bytes_); }
    void release() noexcept {
        if (on_heap()) ::operator delete(const_cast<Block*>(block()));
    }

    alignas(4) unsigned char bytes_[20];  // the block's address, when on the heap, at the start
};

static_assert(sizeof(FolderName) == 20);

}  // namespace vesk
