#include "GeneratedStoryboard.h"

#include <JYConfig.h>
#include <KDAudioTrack.h>
#include <KDQuartzObject.h>
#include <KDVideoTrack.h>
#include <ProcessRandom.h>
#include <QuartzManager.h>

#include <deque>

namespace {

QStringList namesOf(const QString& category)
{
    return QuartzManager::effectQuartzResourceManager()->quartzNamesByType(category).value_or(QStringList {});
}

// The effect option that makes `motion` for the next photo: random motions (which the draws
// steer), Ken Burns or "None"; all three put a transition or theme between photos.
uint64_t optionFor(const QString& motion)
{
    if (motion == QuartzManager::kenburnsName())
        return 1;
    if (motion == QuartzManager::noneEffectName())
        return 2;
    return 0;
}

// The answers the process-wide random source gives, in order: each one the place of the wanted
// name in the list drawn from.
class Draws {
public:
    void motion(const QString& name)
    {
        if (optionFor(name) == 0)
            queue_.push_back(static_cast<int>(GeneratedStoryboard::motions().indexOf(name)));
    }
    // A transition or theme drawn from the two categories.
    void between(const QString& name, bool theme)
    {
        QStringList categories = QuartzManager::effectQuartzResourceManager()->category();
        categories.removeAll(QuartzManager::motionTypeName());
        categories.removeAll(QuartzManager::otherTypeName());
        const QString category = theme ? QuartzManager::styleTypeName() : QuartzManager::transitionTypeName();
        queue_.push_back(static_cast<int>(categories.indexOf(category)));
        queue_.push_back(static_cast<int>(namesOf(category).indexOf(name)));
        // A new transition draws a name of its own first, which the one drawn above replaces.
        if (!theme)
            queue_.push_back(0);
    }
    // A transition drawn from the transitions alone (before a movie clip).
    void transition(const QString& name) { queue_.push_back(static_cast<int>(GeneratedStoryboard::transitions().indexOf(name))); }
    int next()
    {
        if (queue_.empty())
            return 0;
        const int value = queue_.front();
        queue_.pop_front();
        return value;
    }

private:
    std::deque<int> queue_;
};

} // namespace

QStringList GeneratedStoryboard::motions()
{
    return namesOf(QuartzManager::motionTypeName());
}

QStringList GeneratedStoryboard::transitions()
{
    return namesOf(QuartzManager::transitionTypeName());
}

QStringList GeneratedStoryboard::themes()
{
    return namesOf(QuartzManager::styleTypeName());
}

GeneratedStoryboard::GeneratedStoryboard(const MovieMedia& media, const Lengths& lengths)
    : slideshow_(std::make_shared<KDSlideshow>())
{
    JYConfig::setAutoCrop(true);
    JYConfig::setTransitionDefaultDuration(lengths.transition);
    Draws draws;
    setProcessRandomSource([&draws] { return draws.next(); });

    const auto track = slideshow_->videoTrack();
    QStringList kinds = motions();
    kinds << QuartzManager::kenburnsName() << QuartzManager::noneEffectName();
    const QString still = QuartzManager::noneEffectName();
    int photo = 0;
    QStringList planned;
    const auto nextPhoto = [&] { return media.photos()[size_t(photo++) % media.photos().size()].path; };
    const auto addPhoto = [&](const QString& motionName, double seconds) {
        JYConfig::setEffectOption(optionFor(motionName));
        JYConfig::setImageDefaultDuration(seconds);
        draws.motion(motionName);
        track->addImage(nextPhoto());
        planned << motionName;
    };

    // Every motion between two transitions; the other transitions between short stills.
    addPhoto(kinds.front(), lengths.motion);
    const QStringList allTransitions = transitions();
    for (qsizetype i = 0; i < allTransitions.size(); ++i) {
        draws.between(allTransitions[i], false);
        planned << allTransitions[i];
        if (i + 1 < kinds.size())
            addPhoto(kinds[i + 1], lengths.motion);
        else
            addPhoto(still, lengths.still);
    }
    // Every theme between two stills.
    for (const QString& theme : themes()) {
        const int64_t photos = QuartzManager::effectQuartzResourceManager()->imageCountByName(theme);
        draws.between(theme, true);
        JYConfig::setEffectOption(0);
        JYConfig::setImageDefaultDuration(lengths.theme);
        track->addImage(nextPhoto());
        planned << theme;
        for (int64_t k = 2; k + 1 < photos; ++k)
            track->addImage(nextPhoto());
        // Collage leads into a motion, as in projects where its last print came up white.
        if (theme == QStringLiteral("Collage"))
            addPhoto(QStringLiteral("Drift"), lengths.motion);
        else
            addPhoto(still, lengths.still);
    }
    // A movie clip between a transition and "Swirl", which leads into "None".
    JYConfig::setEffectOption(0);
    draws.transition(QStringLiteral("Dissolve"));
    track->addVideo(media.movie());
    planned << QStringLiteral("Dissolve") << QuartzManager::movieEffectName();
    draws.between(QStringLiteral("Swirl"), false);
    planned << QStringLiteral("Swirl");
    addPhoto(still, lengths.motion);
    // A Ken Burns path a user set: a detail of the photo's upper left, of another shape than the
    // picture, zooming out to most of the photo.
    draws.between(QStringLiteral("Dissolve"), false);
    planned << QStringLiteral("Dissolve");
    addPhoto(QuartzManager::kenburnsName(), lengths.motion);
    if (const auto kenBurns = track->quartzObjectAtIndex(track->quartzObjectCount() - 1)) {
        const QRectF begin(0.05, 0.5, 0.4, 0.45);
        const QRectF end(0.1, 0.05, 0.85, 0.7);
        kenBurns->setBeginPosition(begin);
        kenBurns->setEndPosition(end);
        if (const auto cell = kenBurns->firstImage()) {
            cell->setBeginPosition(begin);
            cell->setEndPosition(end);
        }
    }
    draws.between(QStringLiteral("Dip to Black"), false);
    planned << QStringLiteral("Dip to Black");
    addPhoto(QStringLiteral("Drift"), lengths.motion);

    setProcessRandomSource({});
    slideshow_->firstAudioTrack()->addAudio(media.music(), 30.0);
    if (names() != planned)
        error_ = QStringLiteral("generated %1, planned %2")
                     .arg(names().join(QStringLiteral(", ")), planned.join(QStringLiteral(", ")));
}

QStringList GeneratedStoryboard::names() const
{
    QStringList result;
    const auto track = slideshow_->videoTrack();
    for (int64_t i = 0; i < track->quartzObjectCount(); ++i)
        result << track->quartzObjectAtIndex(i)->quartzName();
    return result;
}
