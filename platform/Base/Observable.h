#pragma once
// Key-value observation. An object names the fixed list of keys it reports; an observer that
// registers gets every change of those keys on the thread that made it: a value change with
// its old and new value, and list changes with their kind, indexes and items.
//
// Objects send their notifications after releasing their own locks, so an observer may call
// back into the object, from any thread. An observer may unregister at any time, also in its
// destructor while another thread is notifying it: unregistering waits until calls to it on
// other threads have returned (a call on the unregistering thread itself is not waited for).

#include <QString>
#include <QStringList>

#include <any>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace mv {

enum class ChangeKind : int { Setting = 1, Insertion = 2, Removal = 3, Replacement = 4 };

struct Change {
    ChangeKind kind = ChangeKind::Setting;
    std::any oldValue;             // Setting; may be empty where only the new value is reported
    std::any newValue;             // Setting
    std::vector<int64_t> indexes;  // list changes, ascending
    std::vector<std::any> oldItems; // Removal, Replacement
    std::vector<std::any> newItems; // Insertion, Replacement
};

class Observable;

class Observer {
public:
    virtual ~Observer() = default;
    virtual void observeValue(const QString& key, Observable& object, const Change& change) = 0;
};

class Observable {
public:
    Observable();
    virtual ~Observable();

    // A copy of an object starts without observers.
    Observable(const Observable&);
    Observable& operator=(const Observable&);

    virtual QStringList observedKeys() const = 0;

    void addObserver(Observer* observer);
    void removeObserver(Observer* observer);
    bool hasObservers() const;

protected:
    // Never called with a lock held that an observer may need.
    void notify(const QString& key, const Change& change);

    template <typename T>
    void notifyValue(const QString& key, const T& oldValue, const T& newValue)
    {
        Change change;
        change.oldValue = oldValue;
        change.newValue = newValue;
        notify(key, change);
    }

    template <typename Item>
    void notifyList(const QString& key, ChangeKind kind, int64_t index, const Item* oldItem, const Item* newItem)
    {
        Change change;
        change.kind = kind;
        change.indexes.push_back(index);
        if (oldItem)
            change.oldItems.emplace_back(*oldItem);
        if (newItem)
            change.newItems.emplace_back(*newItem);
        notify(key, change);
    }

private:
    struct Registration;
    mutable std::mutex registryMutex_;
    std::vector<std::shared_ptr<Registration>> registrations_;
};

// The new value a change carries, when it is of type T.
template <typename T>
std::optional<T> newValueOf(const Change& change)
{
    if (const auto* value = std::any_cast<T>(&change.newValue))
        return *value;
    return std::nullopt;
}

// Sends a list change on, one index at a time: insertions and replacements must name one index
// (the model changes its lists one item at a time); removals go from the highest index down, so
// that the remaining indexes stay valid. Settings are ignored.
template <typename Insert, typename Remove, typename Replace>
void dispatchListChange(const Change& change, Insert&& insert, Remove&& remove, Replace&& replace);

} // namespace mv

#include "Check.h"

template <typename Insert, typename Remove, typename Replace>
void mv::dispatchListChange(const Change& change, Insert&& insert, Remove&& remove, Replace&& replace)
{
    switch (change.kind) {
    case ChangeKind::Insertion:
        MV_CHECK(change.indexes.size() == 1);
        insert(change.indexes.front());
        break;
    case ChangeKind::Removal:
        for (auto it = change.indexes.rbegin(); it != change.indexes.rend(); ++it)
            remove(*it);
        break;
    case ChangeKind::Replacement:
        MV_CHECK(change.indexes.size() == 1);
        replace(change.indexes.front());
        break;
    case ChangeKind::Setting:
        break;
    }
}
