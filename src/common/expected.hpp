#pragma once
// A value or an error text written for the user.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace common {

struct Error {
    std::string text;
};

template <class T>
class Expected {
public:
    Expected(T value) : state_(std::move(value)) {}
    Expected(Error error) : state_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    T& value() { return std::get<T>(state_); }
    const T& value() const { return std::get<T>(state_); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }

    const std::string& error() const { return std::get<Error>(state_).text; }

private:
    std::variant<T, Error> state_;
};

}  // namespace common
