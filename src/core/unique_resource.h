#pragma once
// One owner type for every handle the platforms hand out (Windows handles, COM objects, POSIX
// directory streams): the traits name the handle type, its invalid value and how it is closed.
// Owners move but never copy, so no handle is closed twice. Traits have a `pointer` type and
// `static pointer invalid() noexcept` and `static void close(pointer) noexcept`.

#include <utility>

namespace vesk {

template <class Traits>
class unique_resource {
public:
    using pointer = typename Traits::pointer;

    unique_resource() noexcept = default;
    explicit unique_resource(pointer p) noexcept : p_(p) {}
    unique_resource(unique_resource&& o) noexcept : p_(std::exchange(o.p_, Traits::invalid())) {}
    unique_resource& operator=(unique_resource&& o) noexcept {
        reset(std::exchange(o.p_, Traits::invalid()));
        return *this;
    }
    unique_resource(const unique_resource&) = delete;
    unique_resource& operator=(const unique_resource&) = delete;
    ~unique_resource() { reset(); }

    void reset(pointer p = Traits::invalid()) noexcept {
        if (p_ != Traits::invalid()) Traits::close(p_);
        p_ = p;
    }
    // Gives up ownership without closing.
    [[nodiscard]] pointer release() noexcept { return std::exchange(p_, Traits::invalid()); }
    // Closes what is owned and hands out the address of the now invalid value, for a call that writes
    // a new one through an out-parameter; the owner then owns what the call wrote.
    [[nodiscard]] pointer* put() noexcept {
        reset();
        return &p_;
    }
    [[nodiscard]] pointer get() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != Traits::invalid(); }

private:
    pointer p_ = Traits::invalid();
};

}  // namespace vesk
