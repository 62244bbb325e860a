#pragma once
// The picture reader of a movie: the codec layer's media reader behind virtual calls, opened for
// pictures (and subtitles) only. The movie-frame patch and the movie frame reader read through
// it; a test can stand in a reader of its own.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QMReadFile;

class GFMovieReader {
public:
    struct Options {
        int subtitleIndex = -1; // file stream index; -1: no subtitles
        int64_t startUs = 0; // the window of file time read
        int64_t stopUs = 0; // 0: the end of the file
        bool loop = true; // start over after answering the end once
    };

    GFMovieReader();
    virtual ~GFMovieReader();
    GFMovieReader(const GFMovieReader&) = delete;
    GFMovieReader& operator=(const GFMovieReader&) = delete;

    virtual bool openFile(const QString& path, const Options& options);
    virtual void closeFile();
    // Lends the next frame (ARGB bytes, width x 4 a row) until the next call, and its file time.
    virtual bool getVideoARGBFrame(const uint8_t** frame, int64_t* timeStamp, bool block);
    virtual bool seekFile(int64_t timeUs, bool accurate);
    virtual void reset();
    virtual void updateStartTime(int64_t startUs, int64_t stopUs);
    virtual bool changeSubtitleStream(int index);
    virtual bool loadPluginSubtitleFile(const QString& path);

    virtual int width() const;
    virtual int height() const;
    virtual int64_t videoTimeStamp() const;
    virtual int64_t nextVideoTimeStamp() const;
    virtual int64_t start_time() const;
    virtual int64_t duration() const;

private:
    std::unique_ptr<QMReadFile> file_;
};

using GFMovieReaderFactory = std::function<std::unique_ptr<GFMovieReader>()>;
