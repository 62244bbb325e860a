#pragma once
// What a person sees in a picture of the screen, as the road asks it: which of the photos (each
// of its own colour) a clip shows, whether a part of the screen changed, whether a picture is a
// grey frame of the test clip and which time that frame shows.

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>

#include <optional>

namespace hands {

// The hue (0..359) that most of the picture's saturated pixels share, when at least `share` of
// all its pixels have it (within 12 degrees); none otherwise.
std::optional<int> dominantHue(const QImage& picture, double share = 0.3);
// Of the hues, the one nearest to `hue` within 12 degrees; -1 when none is.
int nearestHue(int hue, const QList<int>& hues);

// The share of pixels (0..1) that differ by more than `tolerance` in a channel.
double changedShare(const QImage& before, const QImage& after, int tolerance = 24);
// The share of a clip's span (`rect`, in the pictures' coordinates) drawn anew between two
// pictures of the timeline, leaving out the play-head's red line, which may cross it in either.
double clipChangedShare(const QImage& before, const QImage& after, const QRect& rect);

// The test clip's frames are grey, their level showing their time: the mean level of the middle
// of a grey picture; none when the picture holds colour.
std::optional<double> greyLevel(const QImage& picture);

} // namespace hands
