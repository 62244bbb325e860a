#pragma once
// The answer of an operation that can fail: a value, or the text that says what went wrong.

#include <QString>

#include <utility>
#include <variant>

namespace mv {

struct Failure {
    QString message;
};

template <typename T>
class Result {
public:
    Result(T value) // NOLINT(google-explicit-constructor): a value converts to a success
        : state_(std::move(value))
    {
    }
    Result(Failure failure) // NOLINT(google-explicit-constructor)
        : state_(std::move(failure))
    {
    }

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<T>(state_); }
    const T& value() const& { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    T valueOr(T fallback) const { return ok() ? std::get<T>(state_) : std::move(fallback); }

    // Empty for a success.
    QString error() const { return ok() ? QString() : std::get<Failure>(state_).message; }

private:
    std::variant<T, Failure> state_;
};

inline Failure fail(QString message)
{
    return Failure {std::move(message)};
}

} // namespace mv
