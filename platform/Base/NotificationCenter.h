#pragma once
// A notification hub: observers register for a name (and optionally one sender) and are called
// synchronously, on the posting thread, in the order they registered. An observer is removed by
// the token it registered with; removing waits for calls to it on other threads to return.

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace mv {

struct Notification {
    QString name;
    const void* sender = nullptr;
    QVariantMap userInfo;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The program's shared hub.
    static NotificationCenter& defaultCenter();

    // `observer` is the token that removes the registration; an empty name receives every
    // notification, a null sender every sender's.
    void addObserver(const void* observer, const QString& name, const void* sender, Handler handler);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const QString& name);

    void post(const QString& name, const void* sender = nullptr, const QVariantMap& userInfo = {});

private:
    struct Registration;
    void remove(const void* observer, const QString* name);

    std::mutex mutex_;
    std::vector<std::shared_ptr<Registration>> registrations_;
};

} // namespace mv
