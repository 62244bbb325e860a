/*
 * Drives one QMReadFile, passing calls and answers through unchanged. Only openFile does more: it
 * sets the options first and then opens the file. The same QMReadFile serves this object for its
 * whole life, also when another file is opened after closeFile.
 */
#include "GFMovieReader.h"

#include <QMReadFile.h>

GFMovieReader::GFMovieReader()
    : file_(std::make_unique<QMReadFile>())
{
}

// Defined here because deleting the QMReadFile needs its full type, which the header only
// declares.
GFMovieReader::~GFMovieReader() = default;

bool GFMovieReader::openFile(const QString& path, const Options& options)
{
    // Each setting is written again at every opening, so none is left over from the file before,
    // and all are in place before the file is opened.
    file_->setDisableVideo(false);
    file_->setDisableAudio(true);
    file_->setDisableSubtitle(false);
    file_->setSubtitleIndex(options.subtitleIndex);
    file_->setStart_time(options.startUs);
    file_->setStop_time(options.stopUs);
    file_->setLoop(options.loop);
    return file_->openFile(path);
}

void GFMovieReader::closeFile()
{
    file_->closeFile();
}

bool GFMovieReader::getVideoARGBFrame(const uint8_t** frame, int64_t* timeStamp, bool block)
{
    return file_->getVideoARGBFrame(frame, timeStamp, block);
}

bool GFMovieReader::seekFile(int64_t timeUs, bool accurate)
{
    return file_->seekFile(timeUs, accurate);
}

void GFMovieReader::reset()
{
    file_->reset();
}

void GFMovieReader::updateStartTime(int64_t startUs, int64_t stopUs)
{
    file_->updateStartTime(startUs, stopUs);
}

bool GFMovieReader::changeSubtitleStream(int index)
{
    return file_->changeSubtitleStream(index);
}

bool GFMovieReader::loadPluginSubtitleFile(const QString& path)
{
    return file_->loadPluginSubtitleFile(path);
}

int GFMovieReader::width() const
{
    return file_->width();
}

int GFMovieReader::height() const
{
    return file_->height();
}

int64_t GFMovieReader::videoTimeStamp() const
{
    return file_->videoTimeStamp();
}

int64_t GFMovieReader::nextVideoTimeStamp() const
{
    return file_->nextVideoTimeStamp();
}

int64_t GFMovieReader::start_time() const
{
    return file_->start_time();
}

int64_t GFMovieReader::duration() const
{
    return file_->duration();
}
