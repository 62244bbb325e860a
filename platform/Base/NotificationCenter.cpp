/*
 * Keeps a list of named handlers and calls the matching ones on the posting thread. addObserver()
 * hands out a token sharing its entry with the list, and resetting that token marks the entry
 * inactive and removes it.
 */
#include "NotificationCenter.h"

#include <algorithm>
#include <atomic>

namespace mv {

struct NotificationCenter::Observation::Entry {
    QString name;
    Handler handler;
    std::atomic<bool> active {true};
};

NotificationCenter::Observation::Observation(NotificationCenter* center, std::shared_ptr<Entry> entry)
    : center_(center)
    , entry_(std::move(entry))
{
}

void NotificationCenter::Observation::reset()
{
    // A moved-from token has no entry left and must not remove anything.
    if (center_ && entry_)
        center_->remove(entry_);
    center_ = nullptr;
    entry_.reset();
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Observation NotificationCenter::addObserver(const QString& name, Handler handler)
{
    auto entry = std::make_shared<Observation::Entry>();
    entry->name = name;
    entry->handler = std::move(handler);
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
    return Observation(this, std::move(entry));
}

void NotificationCenter::post(const QString& name)
{
    std::vector<std::shared_ptr<Observation::Entry>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : entries_) {
            if (entry->name == name)
                targets.push_back(entry);
        }
    }
    // The lock is released by now, so a handler may post, add or end observations without
    // deadlock.
    for (const auto& entry : targets) {
        if (entry->active.load())
            entry->handler(name);
    }
}

void NotificationCenter::remove(const std::shared_ptr<Observation::Entry>& entry)
{
    // Cleared before the list changes, so a post() that already copied this entry skips it when
    // its turn comes.
    entry->active.store(false);
    std::lock_guard lock(mutex_);
    entries_.erase(std::remove(entries_.begin(), entries_.end(), entry), entries_.end());
}

} // namespace mv
