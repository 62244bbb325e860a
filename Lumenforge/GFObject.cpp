/*
 * Keeps a path and an observed object under one mutex, with image, seek and change handling that
 * does nothing until overridden.
 */
#include "GFObject.h"

#include <Log.h>

GFObject::~GFObject()
{
    MV_LOG_DEBUG("Destroy {}", path().toStdString());
    if (const auto object = observedObj())
        object->removeObserver(this);
}

KDObjectPtr GFObject::observedObj() const
{
    std::lock_guard lock(mutex_);
    return observedObj_;
}

// Only stores the pointer; it registers nothing, and the destructor unregisters from the object
// held last.
void GFObject::setObservedObj(KDObjectPtr object)
{
    std::lock_guard lock(mutex_);
    observedObj_ = std::move(object);
}

QString GFObject::path() const
{
    std::lock_guard lock(mutex_);
    return path_;
}

void GFObject::setPath(const QString& path)
{
    std::lock_guard lock(mutex_);
    path_ = path;
}

QImage GFObject::imageAtTime(double)
{
    return {};
}

void GFObject::seekTo(double) {}

void GFObject::gotoBegin() {}

void GFObject::observeValue(const QString&, mv::Observable&, const mv::Change&) {}
