#pragma once

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/foundation/Error.h"

namespace platform {

// What an operation that can fail gives back: its value, or the Error that says why there
// is none. Expected failures travel in it, never as exceptions. Made from either, so an
// operation returns its value or its Error as they are. value() on a failure, or error() on
// a success, throws (never undefined behaviour): a caller checks first.
//
//     auto list = Value::fromPropertyList(bytes);
//     if (!list) NSLog("unreadable: %@", list.error().localizedDescription);
//     else use(*list);
template <typename T>
class Result {
public:
    Result(T value) : m_outcome(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_outcome(std::in_place_index<1>, std::move(error)) {}
    // Anything the value can be made from (text for a string, nullopt for an optional).
    template <typename U>
        requires(std::is_convertible_v<U &&, T> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
                 !std::is_same_v<std::remove_cvref_t<U>, Error> && !std::is_same_v<std::remove_cvref_t<U>, Result>)
    Result(U&& value) : m_outcome(std::in_place_index<0>, std::forward<U>(value)) {}

    bool ok() const { return m_outcome.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_outcome); }
    const T& value() const& { return std::get<0>(m_outcome); }
    T&& value() && { return std::get<0>(std::move(m_outcome)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The value, or `fallback` when the operation failed.
    T valueOr(T fallback) const& { return ok() ? value() : std::move(fallback); }
    T valueOr(T fallback) && { return ok() ? std::move(*this).value() : std::move(fallback); }

    // The value, or nullopt where why it failed does not matter (a reply that is no JSON is
    // no reply).
    std::optional<T> asOptional() const& { return ok() ? std::optional<T>(value()) : std::nullopt; }
    std::optional<T> asOptional() && { return ok() ? std::optional<T>(std::move(*this).value()) : std::nullopt; }

    const Error& error() const { return std::get<1>(m_outcome); }
    // The Error when the operation failed, nullopt when it succeeded: a copy, so it may
    // outlive the Result (`if (auto failure = write().failure()) ...`).
    std::optional<Error> failure() const { return ok() ? std::nullopt : std::optional<Error>(error()); }

    // A success holding `expected`; a failure equals no value.
    friend bool operator==(const Result& result, const T& expected) { return result.ok() && result.value() == expected; }

private:
    std::variant<T, Error> m_outcome;
};

// The outcome of an operation that gives nothing but may fail: `return {};` is success.
// Only the outcome is given back, so dropping it unread is a compile error.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error; }
    explicit operator bool() const { return ok(); }

    const Error& error() const { return m_error.value(); }
    std::optional<Error> failure() const { return m_error; }

private:
    std::optional<Error> m_error;
};

} // namespace platform
