#pragma once
// What kind of media a file is, in the timeline's media type codes: a picture the image reader
// takes is an image; a file the codec layer opens is a movie when it has a picture stream (an
// attached cover picture is none) whose width is a multiple of 4, and sound when it has sound
// and no picture. The answer of the last file examined is kept in one memo for the whole
// process, so a drag that asks about the same movie at every move opens it once.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class TimelineMediaTyping {
public:
    TimelineMediaTyping() = delete;

    // What the codec layer tells of a file it can open.
    struct MediaFacts {
        bool hasVideo = false;
        bool hasAudio = false;
        int width = 0;
    };
    // Nothing when the codec layer cannot open the file.
    using Probe = std::function<std::optional<MediaFacts>(const QString& path)>;

    // 0 none, 0x1 image, 0x10 sound, 0x100 movie. Extensions the codec layer must never be
    // handed ("vob", "m4p", "swf") give 0 before it is asked.
    static int32_t checkMediaFileTypeByPath(const QString& path);

    // The import's lighter checks.
    static bool isImageFile(const QString& path);
    static bool isVideoFile(const QString& path);
    static bool supportFile(const QString& path);

    // Replaces the codec layer (tests); an empty probe gives it back. Forgets the memo.
    static void setProbe(Probe probe);
    static void forgetMemo();

private:
    static bool hasImageExtension(const QString& path);
    static std::optional<MediaFacts> probe(const QString& path);
};
