#pragma once
// A project made as a user makes one, through the model's own generation: photos dropped one
// after another, each with the motion and the transition or theme the program puts beside it,
// so that every cell and effect has the rectangles the model gives photos. The random choices are
// steered so that every motion, transition and theme of the catalogue appears: each motion between
// two transitions, the other transitions and the themes between short stills ("None", which shows
// any jump beside it) but for Collage, which leads into Drift, and a movie clip between a
// transition and "Swirl", which leads into "None".
// One Ken Burns motion has a path a user set.

#include "MovieMedia.h"

#include <KDSlideshow.h>

#include <QString>
#include <QStringList>

#include <memory>

class GeneratedStoryboard {
public:
    // Seconds of each kind of effect. A still is a "None" between transitions and themes; a theme
    // takes `theme` a photo, long enough for its opening and closing on its photos to be seen.
    struct Lengths {
        double motion;
        double transition;
        double still;
        double theme;
    };

    // Makes the slideshow. The settings store must be a fresh one; the random source is the
    // built-in one again after.
    GeneratedStoryboard(const MovieMedia& media, const Lengths& lengths);

    std::shared_ptr<KDSlideshow> slideshow() const { return slideshow_; }
    // Where generation did not give the effect planned (empty when it did).
    QString error() const { return error_; }
    // The effect names on the storyboard, in order.
    QStringList names() const;

    // The catalogue's effects of each kind.
    static QStringList motions();
    static QStringList transitions();
    static QStringList themes();

private:
    std::shared_ptr<KDSlideshow> slideshow_;
    QString error_;
};
