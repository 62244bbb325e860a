/*
 * Adapts QMReadFile to the GFAudioReader interface, so that GFAudio depends only on the interface
 * and can be given another reader through its factory. openFile sets up the file for sound alone;
 * the other calls pass straight through.
 */
#include "GFAudioReader.h"

#include <QMReadFile.h>

namespace {

class CodecAudioReader final : public GFAudioReader {
public:
    bool openFile(const QString& path, int soundIndex, int64_t startUs, int64_t stopUs) override
    {
        // Everything is set before openFile, so the file is opened with the stream, range and
        // looping already chosen; picture and subtitles are switched off.
        file_.setGiveupVideo(true);
        file_.setDisableAudio(false);
        file_.setDisableSubtitle(true);
        file_.setAudioIndex(soundIndex);
        file_.setStart_time(startUs);
        file_.setStop_time(stopUs);
        file_.setLoop(true);
        return file_.openFile(path);
    }
    void closeFile() override { file_.closeFile(); }
    int getAudioSample(uint8_t* buffer, int size, int64_t* timeStamp, const QMAudioParam& format, bool block) override
    {
        return file_.getAudioSample(buffer, size, timeStamp, format, block);
    }
    bool seekFile(int64_t timeUs, bool accurate) override { return file_.seekFile(timeUs, accurate); }
    void updateStartTime(int64_t startUs, int64_t stopUs) override { file_.updateStartTime(startUs, stopUs); }
    bool changeAudioStream(int index) override { return file_.changeAudioStream(index); }

private:
    QMReadFile file_;
};

} // namespace

// GFAudio falls back to this factory when it is given none.
std::unique_ptr<GFAudioReader> createCodecAudioReader()
{
    return std::make_unique<CodecAudioReader>();
}
