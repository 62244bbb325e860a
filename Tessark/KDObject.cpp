/*
 * Implements the timing and selection shared by all track items. The setters go through write(),
 * which reports real changes at once or hands them to an open edit scope, and that scope later
 * calls sendValue().
 */
#include "KDObject.h"

QStringList KDObject::observedKeys() const
{
    return {QStringLiteral("trackStart"), QStringLiteral("duration"), QStringLiteral("isSelected")};
}

std::shared_ptr<KDObject> KDObject::copy() const
{
    auto item = std::make_shared<KDObject>();
    copyBaseInto(*item);
    return item;
}

void KDObject::copyBaseInto(KDObject& target) const
{
    target.writeSilently(target.trackStart_, trackStart());
    // duration() is virtual, so a class that computes its length leaves the computed value in the
    // copy's stored field.
    target.writeSilently(target.duration_, duration());
    target.writeSilently(target.isSelected_, isSelected());
}

void KDObject::copyFromSource(const KDObject& source)
{
    setTrackStart(source.trackStart());
    setDuration(source.duration());
    setIsSelected(source.isSelected());
}

bool KDObject::timeWithinObjectTrackTime(double time) const
{
    const double start = trackStart();
    // The end is excluded: an item at 2 lasting 3 holds 2 but not 5, so of two adjoining items
    // only the later claims the boundary.
    return start <= time && time < start + duration();
}

double KDObject::trackStart() const
{
    return read(trackStart_);
}

void KDObject::setTrackStart(double seconds)
{
    write(QStringLiteral("trackStart"), trackStart_, seconds);
}

double KDObject::duration() const
{
    return read(duration_);
}

void KDObject::setDuration(double seconds)
{
    write(QStringLiteral("duration"), duration_, seconds);
}

bool KDObject::isSelected() const
{
    return read(isSelected_);
}

void KDObject::setIsSelected(bool selected)
{
    write(QStringLiteral("isSelected"), isSelected_, selected);
}

void KDObject::sendValue(const QString& key, const std::any& oldValue, const std::any& newValue)
{
    mv::Change change;
    change.oldValue = oldValue;
    change.newValue = newValue;
    notify(key, change);
}
