#pragma once
// The movie writer: H.264 pictures and AAC sound into one local file ("mov", "mp4" or another
// single-file container that takes both). The source is set up first (size, BGRA pixels, frame
// rate, sound format) together with the container and quality scale of `option()`; then
// createOutputFile, frames and sound with rising microsecond time stamps, and endOfFile.
// Quality scales and their encoder settings are listed in README.md.

extern "C" {
#include <libavutil/pixfmt.h>
#include <libavutil/samplefmt.h>
}

#include <QString>

#include <cstdint>
#include <memory>

class QMWriteFile {
public:
    class Option {
    public:
        void setFormat(const QString& format) { format_ = format; }
        const QString& format() const { return format_; }
        // 15, 10, 5 or 1: from the smallest file to the best picture.
        void setQscale(double qscale) { qscale_ = qscale; }
        double qscale() const { return qscale_; }

    private:
        QString format_ = QStringLiteral("mov");
        double qscale_ = 1.0;
    };

    // Encoder settings that a quality scale stands for.
    struct EncoderSettings {
        int crf;             // x264 constant rate factor
        const char* preset;  // x264 preset
        int audioBitRate;    // AAC, bits per second
        // Further x264 options. The macroblock tree is off: this x264 reads memory it never
        // wrote while it builds the tree for pictures of some sizes (960 x 540 among them), so
        // that the same pictures would encode differently from one movie to the next.
        const char* x264Params = "mbtree=0";
    };
    static EncoderSettings encoderSettingsForQscale(double qscale);

    QMWriteFile();
    ~QMWriteFile();
    QMWriteFile(const QMWriteFile&) = delete;
    QMWriteFile& operator=(const QMWriteFile&) = delete;
    QMWriteFile(QMWriteFile&&) = delete;
    QMWriteFile& operator=(QMWriteFile&&) = delete;

    Option& option() { return option_; }

    void setSrcWidth(int width) { srcWidth_ = width; }
    void setSrcHeight(int height) { srcHeight_ = height; }
    void setPix_fmt(AVPixelFormat format) { pixelFormat_ = format; }
    // Frames per second as a fraction, 2997/100 for 29.97.
    void setSrcframerate(int numerator, int denominator)
    {
        frameRateNum_ = numerator;
        frameRateDen_ = denominator;
    }
    void setSrcChannels(int channels) { srcChannels_ = channels; }
    void setSrcSamplefmt(AVSampleFormat format) { srcSampleFormat_ = format; }
    void setSrcSamplerate(int rate) { srcSampleRate_ = rate; }
    int srcChannels() const { return srcChannels_; }
    AVSampleFormat srcSamplefmt() const { return srcSampleFormat_; }
    int srcSamplerate() const { return srcSampleRate_; }

    // Starts the file; NO with the reason in `error` (also logged). The movie is written beside the
    // path and takes its place at a successful endOfFile; otherwise nothing is left behind.
    bool createOutputFile(const QString& path, QString* error);

    // A picture of the source size in the source pixel format (rows of width x 4 bytes), at a file
    // time in microseconds. Times that do not rise are moved just past the previous frame.
    bool writeVideoFrame(const uint8_t* frame, int64_t timeStamp);
    // Interleaved sound in the source format; `sampleSize` in bytes. The sound is laid end to end
    // from the start of the movie, so the time stamps only document the caller's position.
    bool writeAudioSamples(const uint8_t* samples, int sampleSize, int64_t timeStamp);

    // Flushes the encoders and completes the file at its path; NO when anything failed on the way.
    bool endOfFile();

private:
    struct Encoder;

    Option option_;
    int srcWidth_ = 0;
    int srcHeight_ = 0;
    AVPixelFormat pixelFormat_ = AV_PIX_FMT_BGRA;
    int frameRateNum_ = 2997;
    int frameRateDen_ = 100;
    int srcChannels_ = 2;
    AVSampleFormat srcSampleFormat_ = AV_SAMPLE_FMT_S16;
    int srcSampleRate_ = 48000;

    std::unique_ptr<Encoder> encoder_;
};
