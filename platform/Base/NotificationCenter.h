#pragma once
// The process's notification hub: notifications are names, delivered synchronously to every
// observer of that name on the posting thread. An observation ends when its token is destroyed.

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace mv {

class NotificationCenter {
public:
    using Handler = std::function<void(const QString& name)>;

    // Ends its observation when destroyed or reset.
    class Observation {
    public:
        Observation() = default;
        Observation(Observation&&) noexcept = default;
        Observation& operator=(Observation&&) noexcept = default;
        Observation(const Observation&) = delete;
        Observation& operator=(const Observation&) = delete;
        ~Observation() { reset(); }

        void reset();

    private:
        friend class NotificationCenter;
        struct Entry;
        Observation(NotificationCenter* center, std::shared_ptr<Entry> entry);

        NotificationCenter* center_ = nullptr;
        std::shared_ptr<Entry> entry_;
    };

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process-wide centre.
    static NotificationCenter& defaultCenter();

    [[nodiscard]] Observation addObserver(const QString& name, Handler handler);

    // Calls every observer of `name` that is registered when the post begins and still
    // registered when its turn comes.
    void post(const QString& name);

private:
    void remove(const std::shared_ptr<Observation::Entry>& entry);

    std::mutex mutex_;
    std::vector<std::shared_ptr<Observation::Entry>> entries_;
};

} // namespace mv
