/*
 * Turns the model's themes on when the document is made and when it is reused.
 */
#include "HBDocument.h"

#include <JYConfig.h>

HBDocument::HBDocument(SlideshowArrayPtr slideshows, Parts parts)
    : Document(std::move(slideshows), parts)
{
    JYConfig::setExistThemes(true);
}

void HBDocument::documentWillBeReused()
{
    JYConfig::setExistThemes(true);
}
