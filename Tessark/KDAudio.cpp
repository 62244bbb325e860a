/*
 * Keeps a clip's length derived from its used part and carries clip values between objects: copy()
 * fills a new clip silently, copyFromSource() goes through the reporting setters.
 */
#include "KDAudio.h"

QStringList KDAudio::observedKeys() const
{
    return KDObject::observedKeys()
        + QStringList {QStringLiteral("soundStart"), QStringLiteral("soundStop"), QStringLiteral("actualDuration"),
                       QStringLiteral("volume")};
}

double KDAudio::duration() const
{
    // The base's stored duration is not read here, so setDuration() alone cannot lengthen a clip.
    return soundStop() - soundStart();
}

std::shared_ptr<KDObject> KDAudio::copy() const
{
    auto clip = std::make_shared<KDAudio>();
    copyBaseInto(*clip);
    clip->writeSilently(clip->file_, file());
    clip->writeSilently(clip->soundStart_, soundStart());
    clip->writeSilently(clip->soundStop_, soundStop());
    clip->writeSilently(clip->actualDuration_, actualDuration());
    clip->writeSilently(clip->volume_, volume());
    return clip;
}

void KDAudio::copyFromSource(const KDObject& source)
{
    KDObject::copyFromSource(source);
    const auto* clip = dynamic_cast<const KDAudio*>(&source);
    // A source of another class has handed over its base values only.
    if (!clip)
        return;
    setSoundStart(clip->soundStart());
    setSoundStop(clip->soundStop());
    setActualDuration(clip->actualDuration());
    setVolume(clip->volume());
}
