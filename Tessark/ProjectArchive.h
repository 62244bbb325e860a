#pragma once
// The project file: a keyed archive whose root object is the document ("HBDocument") with the
// keys "jySlideshowVersionNumKey" (the program's version, written and not read) and
// "jySlideshowArrayKey" (the slideshows). Every model class stores its own keys after its base
// class's; a photo cell shared by two neighbours is stored once and read back as one object.
//
// A project file is outside input: reading accepts only the model's classes and the archive's
// strings, numbers, lists and colours, checks every value's type and every reference, refuses
// cycles and oversized content, and checks the model it built before handing it out. A file
// that fails is refused whole with a message; nothing of it reaches a live project.

#include "KDSlideshow.h"

#include <PropertyList.h>
#include <Result.h>

#include <QByteArray>
#include <QString>

#include <vector>

class ProjectArchive {
public:
    static constexpr const char* kRootClassName = "HBDocument";

    static mv::Result<QByteArray> encodeDocument(const std::vector<KDSlideshowPtr>& slideshows, const QString& version,
                                                 mv::PlistFormat format = mv::PlistFormat::Binary);
    static mv::Result<std::vector<KDSlideshowPtr>> decodeDocument(const QByteArray& data);

    // Written to a temporary file beside `path` and renamed over it.
    static mv::Result<bool> writeDocumentFile(const QString& path, const std::vector<KDSlideshowPtr>& slideshows,
                                              const QString& version);
    // A movie clip whose thumbnail file is gone gets it made again.
    static mv::Result<std::vector<KDSlideshowPtr>> readDocumentFile(const QString& path);

    // The checks a decoded slideshow must pass; the empty text when it does.
    static QString validate(const KDSlideshow& slideshow);
    // Mends what can be mended without losing anything (derived counts).
    static void repair(KDSlideshow& slideshow);
};
