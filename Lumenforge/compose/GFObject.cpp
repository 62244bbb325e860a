/*
 * Unregisters the object from its model object on destruction, and gives the virtual hooks
 * defaults that do nothing.
 */
#include "GFObject.h"

#include <Log.h>

GFObject::~GFObject()
{
    MV_LOG_DEBUG("Destroy {}", path().toStdString());
    if (const auto object = observedObj())
        object->removeObserver(this);
}

QImage GFObject::imageAtTime(double)
{
    return {};
}

void GFObject::seekTo(double) {}

void GFObject::gotoBegin() {}

void GFObject::observeValue(const QString&, mv::Observable&, const mv::Change&) {}
