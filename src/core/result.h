#pragma once
// Failures as values: a Result holds either a value or an error, and must be looked at.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vesk {

// A failure with the message a user is shown.
struct Error {
    std::string message;
};

template <class T, class E = Error>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const noexcept { return v_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const E& error() const& { return std::get<1>(v_); }
    E&& error() && { return std::get<1>(std::move(v_)); }

private:
    std::variant<T, E> v_;
};

// An outcome without a value: success, or an error. `return {};` is the success.
template <class E>
class [[nodiscard]] Result<void, E> {
public:
    Result() noexcept = default;
    Result(E error) : error_(std::move(error)) {}

    bool ok() const noexcept { return !error_.has_value(); }
    explicit operator bool() const noexcept { return ok(); }

    const E& error() const& { return *error_; }
    E&& error() && { return *std::move(error_); }

private:
    std::optional<E> error_;
};

}  // namespace vesk
