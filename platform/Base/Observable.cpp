/*
 * Delivers change notifications to registered observers on the notifying thread and lets an
 * observer be removed while calls are running. notify() works on a copy of the registration list
 * and enters each call in its registration; removeObserver() takes the registration off the list,
 * marks it removed and waits for calls on other threads to end. Once it returns, no other thread
 * is still in a call through that registration.
 */
#include "Observable.h"

#include "Check.h"

#include <algorithm>
#include <condition_variable>
#include <thread>

namespace mv {

// One observer's registration. Calls in flight are counted per thread so that unregistering can
// wait for the other threads' calls while its own thread may be inside one.
struct Observable::Registration {
    explicit Registration(Observer* o)
        : observer(o)
    {
    }
    Observer* const observer;
    std::mutex mutex;
    std::condition_variable idle;
    std::vector<std::thread::id> callers;
    bool removed = false;
};

Observable::Observable() = default;

Observable::~Observable() = default;

Observable::Observable(const Observable&)
    : Observable()
{
}

Observable& Observable::operator=(const Observable&)
{
    return *this; // observers stay with the object they registered with
}

void Observable::addObserver(Observer* observer)
{
    MV_CHECK(observer != nullptr);
    std::lock_guard lock(registryMutex_);
    const bool already = std::any_of(registrations_.begin(), registrations_.end(),
                                     [observer](const auto& r) { return r->observer == observer; });
    // A second add of the same observer changes nothing, so one removal is enough.
    if (!already)
        registrations_.push_back(std::make_shared<Registration>(observer));
}

void Observable::removeObserver(Observer* observer)
{
    std::shared_ptr<Registration> registration;
    {
        std::lock_guard lock(registryMutex_);
        const auto it = std::find_if(registrations_.begin(), registrations_.end(),
                                     [observer](const auto& r) { return r->observer == observer; });
        if (it == registrations_.end())
            return;
        registration = *it;
        registrations_.erase(it);
    }
    const auto self = std::this_thread::get_id();
    std::unique_lock lock(registration->mutex);
    // Set before waiting: a notify() that copied the list earlier then skips this registration,
    // and no new call can begin.
    registration->removed = true;
    registration->idle.wait(lock, [&] {
        // With callers {A, A, B}, removal on thread A waits only for B; waiting for its own
        // entries from inside observeValue() would never end.
        return std::all_of(registration->callers.begin(), registration->callers.end(),
                           [self](std::thread::id caller) { return caller == self; });
    });
}

bool Observable::hasObservers() const
{
    std::lock_guard lock(registryMutex_);
    return !registrations_.empty();
}

void Observable::notify(const QString& key, const Change& change)
{
    std::vector<std::shared_ptr<Registration>> snapshot;
    {
        std::lock_guard lock(registryMutex_);
        if (registrations_.empty())
            return;
        snapshot = registrations_;
    }
    MV_CHECK(observedKeys().contains(key));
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
                // Erases a single entry, so an outer call on the same thread stays counted; as a
                // destructor it also runs when the observer throws.
                r.callers.erase(std::find(r.callers.begin(), r.callers.end(), self));
                r.idle.notify_all();
            }
        } end {*registration, self};
        registration->observer->observeValue(key, *this, change);
    }
}

} // namespace mv
