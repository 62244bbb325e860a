#pragma once
// A music, sound or recorded clip on a sound track: the used part soundStart..soundStop of its
// file, the file's whole length and the volume (0 silent, 256 the file's own loudness). Its
// duration is always soundStop - soundStart.
//
// Observed keys after the base's: "soundStart", "soundStop", "actualDuration", "volume"
// (double values).

#include "KDObject.h"

#include <QString>

class KDAudio final : public KDObject {
public:
    KDAudio() = default;

    QStringList observedKeys() const override;
    std::shared_ptr<KDObject> copy() const override;
    // Base values, then the used part, length and volume; the file stays the receiver's.
    void copyFromSource(const KDObject& source) override;

    double duration() const override;

    QString file() const { return read(file_); }
    void setFile(const QString& path) { writeSilently(file_, path); }
    double soundStart() const { return read(soundStart_); }
    void setSoundStart(double seconds) { write(QStringLiteral("soundStart"), soundStart_, seconds); }
    double soundStop() const { return read(soundStop_); }
    void setSoundStop(double seconds) { write(QStringLiteral("soundStop"), soundStop_, seconds); }
    double actualDuration() const { return read(actualDuration_); }
    void setActualDuration(double seconds) { write(QStringLiteral("actualDuration"), actualDuration_, seconds); }
    double volume() const { return read(volume_); }
    void setVolume(double volume) { write(QStringLiteral("volume"), volume_, volume); }

private:
    QString file_;
    double soundStart_ = 0.0;
    double soundStop_ = 0.0;
    double actualDuration_ = 0.0;
    double volume_ = 256.0;
};

using KDAudioPtr = std::shared_ptr<KDAudio>;
