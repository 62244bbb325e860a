#include "NotificationCenter.h"

#include "Check.h"

#include <algorithm>
#include <condition_variable>
#include <thread>

namespace mv {

// Calls in flight are counted per thread, so that removal waits for other threads' calls while
// a handler may remove itself.
struct NotificationCenter::Registration {
    const void* observer = nullptr;
    QString name;
    const void* sender = nullptr;
    Handler handler;
    std::mutex mutex;
    std::condition_variable idle;
    std::vector<std::thread::id> callers;
    bool removed = false;
};

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* observer, const QString& name, const void* sender, Handler handler)
{
    MV_CHECK(observer != nullptr && handler);
    auto registration = std::make_shared<Registration>();
    registration->observer = observer;
    registration->name = name;
    registration->sender = sender;
    registration->handler = std::move(handler);
    std::lock_guard lock(mutex_);
    registrations_.push_back(std::move(registration));
}

void NotificationCenter::removeObserver(const void* observer)
{
    remove(observer, nullptr);
}

void NotificationCenter::removeObserver(const void* observer, const QString& name)
{
    remove(observer, &name);
}

void NotificationCenter::remove(const void* observer, const QString* name)
{
    std::vector<std::shared_ptr<Registration>> removed;
    {
        std::lock_guard lock(mutex_);
        const auto matches = [&](const std::shared_ptr<Registration>& r) {
            return r->observer == observer && (!name || r->name == *name);
        };
        std::copy_if(registrations_.begin(), registrations_.end(), std::back_inserter(removed), matches);
        std::erase_if(registrations_, matches);
    }
    const auto self = std::this_thread::get_id();
    for (const auto& registration : removed) {
        std::unique_lock lock(registration->mutex);
        registration->removed = true;
        registration->idle.wait(lock, [&] {
            return std::all_of(registration->callers.begin(), registration->callers.end(),
                               [self](std::thread::id caller) { return caller == self; });
        });
    }
}

void NotificationCenter::post(const QString& name, const void* sender, const QVariantMap& userInfo)
{
    std::vector<std::shared_ptr<Registration>> snapshot;
    {
        std::lock_guard lock(mutex_);
        for (const auto& r : registrations_)
            if ((r->name.isEmpty() || r->name == name) && (!r->sender || r->sender == sender))
                snapshot.push_back(r);
    }
    const Notification notification {name, sender, userInfo};
    const auto self = std::this_thread::get_id();
    for (const auto& registration : snapshot) {
        {
            std::lock_guard lock(registration->mutex);
            if (registration->removed)
                continue;
            registration->callers.push_back(self);
        }
        struct CallEnd {
            Registration& r;
            std::thread::id self;
            ~CallEnd()
            {
                std::lock_guard lock(r.mutex);
                r.callers.erase(std::find(r.callers.begin(), r.callers.end(), self));
                r.idle.notify_all();
            }
        } end {*registration, self};
        registration->handler(notification);
    }
}

} // namespace mv
