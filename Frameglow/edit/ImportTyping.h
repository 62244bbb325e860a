#pragma once
// What a dropped file is to the timeline: a photo, a movie, a sound, or something that cannot be
// added, with the reason the codec layer gives (the file is missing, damaged or of a kind the
// program does not use). Typing reads the disk: callers keep it off the main thread.

#include <QString>

enum class ImportKind { Image, Movie, Sound, Unusable };

enum class ImportProblem {
    None,
    Missing,      // no readable file at the path
    Damaged,      // a photo or movie by its name whose content cannot be read
    Unsupported,  // a kind of file the lane does not take
    NotDownloaded // a web address or camera item whose file could not be fetched
};

struct TypedFile {
    ImportKind kind = ImportKind::Unusable;
    ImportProblem problem = ImportProblem::Unsupported;
};

// A camera item of the media browser ("DeviceCapture://Name/<file>").
bool isDeviceCaptureFile(const QString& path);
// An http or https address; every other scheme is no web address.
bool isWebAddress(const QString& path);
// Whether the name ends in an extension the picture readers take.
bool hasImageExtension(const QString& path);

// A file on the disk for the video lane: a photo (by its extension, its header readable), a
// movie (a picture stream the codec layer reads), else unusable with the reason.
TypedFile typeForVideoLane(const QString& localPath);
// A file on the disk for a sound lane: anything the codec layer opens with sound.
TypedFile typeForSoundLane(const QString& localPath);

// The localised words for a problem, shown beside the file's name in the alert.
QString problemText(ImportProblem problem);
