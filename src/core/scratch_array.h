#pragma once
// A scratch array whose elements stay unset until written: a large one is first touched by the
// threads that fill it, not cleared by one thread beforehand. For trivial element types.

#include <cstddef>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>

namespace vesk {

template <class T>
class ScratchArray {
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);

public:
    // Growing past the storage drops what it held; shrinking keeps the storage for the next growth.
    void resize(std::size_t n) {
        if (n > capacity_) {
            data_.reset(new T[n]);
            capacity_ = n;
        }
        size_ = n;
    }
    std::size_t size() const noexcept { return size_; }
    T* begin() const noexcept { return data_.get(); }
    T* end() const noexcept { return data_.get() + size_; }
    T& operator[](std::size_t i) const noexcept { return data_[i]; }
    std::span<T> span() const noexcept { return {data_.get(), size_}; }
    void swap(ScratchArray& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(capacity_, o.capacity_);
    }

private:
    std::unique_ptr<T[]> data_;
    std::size_t size_ = 0, capacity_ = 0;
};

}  // namespace vesk
