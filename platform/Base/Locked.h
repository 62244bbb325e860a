#pragma once
// A value read and written from several threads: each access takes the value's own small lock,
// so no reader ever sees half of a write.

#include <mutex>
#include <utility>

namespace mv {

template <typename T>
class Locked {
public:
    Locked() = default;
    explicit Locked(T value)
        : value_(std::move(value))
    {
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

    T get() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }

    void set(T value)
    {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }

    T exchange(T value)
    {
        std::lock_guard lock(mutex_);
        return std::exchange(value_, std::move(value));
    }

    // Changes the value in place under the lock.
    template <typename Change>
    void update(Change&& change)
    {
        std::lock_guard lock(mutex_);
        change(value_);
    }

private:
    mutable std::mutex mutex_;
    T value_ {};
};

} // namespace mv
