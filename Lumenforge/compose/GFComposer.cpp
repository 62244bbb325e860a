/*
 * Defaults for composers: nothing is rendered, changes are ignored, and destruction ends the
 * observation.
 */
#include "GFComposer.h"

GFComposer::~GFComposer()
{
    if (const auto object = observedObj())
        object->removeObserver(this);
}

bool GFComposer::renderAtTime(double, bool)
{
    return false;
}

void GFComposer::observeValue(const QString&, mv::Observable&, const mv::Change&) {}
