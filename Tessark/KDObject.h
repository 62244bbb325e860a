#pragma once
// The base of every timed item of a project: its start on the track, its duration and whether
// the user has selected it. Fields are read and written under the item's own small lock, so the
// render threads may read an item while the editing thread changes it; observers hear of each
// change after that lock is released.
//
// Observed keys and the values they carry (std::any):
//   "trackStart", "duration": double    "isSelected": bool

#include "KDEditScope.h"

#include <Observable.h>

#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <concepts>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

class KDObject : public mv::Observable, public std::enable_shared_from_this<KDObject> {
public:
    KDObject() = default;
    ~KDObject() override = default;
    KDObject(const KDObject&) = delete;
    KDObject& operator=(const KDObject&) = delete;

    QStringList observedKeys() const override;

    // A new item of the receiver's own class holding the same values (no observers).
    virtual std::shared_ptr<KDObject> copy() const;
    // Takes over the source's values through the setters: observers hear each change.
    virtual void copyFromSource(const KDObject& source);

    bool timeWithinObjectTrackTime(double time) const;

    double trackStart() const;
    void setTrackStart(double seconds);
    virtual double duration() const;
    void setDuration(double seconds);
    bool isSelected() const;
    void setIsSelected(bool selected);

protected:
    // The base fields of this item into a fresh copy, without notifications.
    void copyBaseInto(KDObject& target) const;

    // Reads a field under the item's lock.
    template <typename T>
    T read(const T& field) const
    {
        std::lock_guard lock(fieldsMutex_);
        return field;
    }

    // Stores a field under the item's lock, then tells the observers the old and new value; a
    // value equal to the stored one changes nothing and is not reported. Inside an edit scope the
    // report waits for the end of the edit.
    template <typename T>
    void write(const QString& key, T& field, T value)
    {
        T old;
        {
            std::lock_guard lock(fieldsMutex_);
            old = std::exchange(field, value);
        }
        if (sameValue(old, value))
            return;
        if (KDEditScope::isOpen() && KDEditScope::gatherValue(*this, key, old, value, &sameStored<T>))
            return;
        notifyValue(key, old, value);
    }

    template <typename T>
    static bool sameStored(const std::any& a, const std::any& b)
    {
        return sameValue(*std::any_cast<T>(&a), *std::any_cast<T>(&b));
    }

    // Exact equality (Qt's rectangles and points compare fuzzily, which would hide small moves).
    template <typename T>
    static bool sameValue(const T& a, const T& b)
    {
        if constexpr (std::is_same_v<T, QRectF>)
            return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
        else if constexpr (std::is_same_v<T, QPointF>)
            return a.x() == b.x() && a.y() == b.y();
        else if constexpr (std::equality_comparable<T>)
            return a == b;
        else
            return false;
    }

    // Stores a field without telling anybody (initialisers, copies, silent updates).
    template <typename T>
    void writeSilently(T& field, T value)
    {
        std::lock_guard lock(fieldsMutex_);
        field = std::move(value);
    }

    double storedDuration() const { return read(duration_); }

private:
    friend class KDEditScope;
    // A gathered value change, sent when the edit scope ends.
    void sendValue(const QString& key, const std::any& oldValue, const std::any& newValue);

    mutable std::mutex fieldsMutex_;
    bool isSelected_ = false;
    double trackStart_ = 0.0;
    double duration_ = 0.0;
};

using KDObjectPtr = std::shared_ptr<KDObject>;
