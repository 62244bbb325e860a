#pragma once
// The importer of projects of the older program: a property list whose root holds a sound track,
// a title track and the storyboard as numbered dictionaries. Reading one fills the first sound
// and title tracks and the video track of a slideshow.
//
// The file is outside input. It is read and checked whole before the slideshow changes: a file
// that is not there, is not a property list, or holds a value of the wrong kind, an object with
// more photos than it consumes, a media file named by a relative path or a photo or movie path
// at which something other than a file stands, is refused with a message and the slideshow is
// left as it was. Sound clips whose file cannot be found are left out;
// photos and movies whose file is gone are kept (a movie's thumbnail is made again). No command
// of the program reaches the importer yet.

#include <ColorText.h>
#include <KDAudio.h>
#include <KDQuartzObject.h>
#include <KDSlideshow.h>
#include <KDTitle.h>
#include <QString>
#include <QVariantMap>
#include <Result.h>

class KDProjectManagerController {
public:
    // The most photos one effect object may consume.
    static constexpr qint64 kMostPhotosPerObject = 256;

    // Reads the project at `path` into the slideshow: its first sound and title tracks and its
    // video track take the project's clips, titles and effect objects.
    static mv::Result<bool> openProject(const QString& path, KDSlideshow& slideshow);

    static mv::Result<KDAudioPtr> getAudioObjectFromAudioDictionary(const QVariantMap& dictionary);
    static mv::Result<KDTitlePtr> getTitleFromTitleDictionary(const QVariantMap& dictionary);
    // A movie clip for a dictionary with "MovieLocation", else an effect object; its first photo
    // is the previous object's last cell when both name the same file, unless both consume one
    // photo each.
    static mv::Result<KDQuartzObjectPtr> getQuartzObjectFromVideoTrackDictionary(
        const QVariantMap& dictionary, const KDQuartzObjectPtr& prevQuartz);

    // "%f:%f:%f:%f" of red, green, blue and alpha; a text without four parts reads white.
    static QString rgbaStringFromColor(const mv::Rgba& colour);
    static mv::Rgba colorFromRGBAString(const QString& text);
};
