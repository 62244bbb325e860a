/*
 * Sets up one codec writer in the constructor, with the target format, quality scale and source
 * layouts of pictures and sound, then passes each write straight to it. The file is created first,
 * then come the writes, then the end of the file. Once the writer has been discarded, these calls
 * answer false instead of reaching it.
 */
#include "GFMovieWriterSink.h"

double GFMovieWriterSink::qualityScaleForCode(int quality)
{
    switch (quality) {
    case 256:
        return 15.0;
    case 512:
        return 10.0;
    case 768:
        return 5.0;
    default:
        return 1.0;
    }
}

GFMovieWriterSink::GFMovieWriterSink(const QString& format, QSize pixelSize, int quality)
    : writer_(std::make_unique<QMWriteFile>())
{
    writer_->option().setFormat(format);
    writer_->option().setQscale(qualityScaleForCode(quality));
    writer_->setSrcWidth(pixelSize.width());
    writer_->setSrcHeight(pixelSize.height());
    writer_->setPix_fmt(AV_PIX_FMT_BGRA);
    // A fraction: 2997 / 100 = 29.97 pictures per second, about 33,367 microseconds each.
    writer_->setSrcframerate(2997, 100);
    writer_->setSrcChannels(GFBuildLoop::kChannels);
    writer_->setSrcSamplefmt(AV_SAMPLE_FMT_S16);
    writer_->setSrcSamplerate(GFBuildLoop::kSampleRate);
}

bool GFMovieWriterSink::createOutputFile(const QString& path, QString* error)
{
    return writer_ && writer_->createOutputFile(path, error);
}

bool GFMovieWriterSink::writeVideoFrame(const uint8_t* bgra, int64_t timeStampUs)
{
    return writer_ && writer_->writeVideoFrame(bgra, timeStampUs);
}

bool GFMovieWriterSink::writeAudioSamples(const uint8_t* samples, int bytes, int64_t timeStampUs)
{
    return writer_ && writer_->writeAudioSamples(samples, bytes, timeStampUs);
}

bool GFMovieWriterSink::endOfFile()
{
    return writer_ && writer_->endOfFile();
}

void GFMovieWriterSink::discard(const QString&)
{
    writer_.reset();
}
