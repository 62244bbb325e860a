/*
 * Pure rules of the edit tool bar: what a click on the timeline selects, what may be done with
 * that selection, the next zoom value, and where the buttons go. selectionAt turns a track and its
 * indexes into an EditSelection, and abilitiesOf derives the enabled actions from that result.
 * Nothing here holds state or touches a widget, so the same input gives the same answer.
 */
#include "EditToolBarRules.h"

#include <algorithm>
#include <cmath>

bool isMediaTypeTag(int64_t tag)
{
    return tag >= 0 && tag < kMediaTypeCount;
}

namespace {

// The order decides when more than one test holds: movie comes before motion, and motion before
// none-effect.
SelectedKind objectKind(const SelectionFacts& video, int64_t index)
{
    if (video.isMovie(index))
        return SelectedKind::Movie;
    if (video.isMotion(index))
        return SelectedKind::Motion;
    if (video.isNoneEffect(index))
        return SelectedKind::NoneEffect;
    return SelectedKind::Effect;
}

// Without a cell offset, or on a movie or motion, the whole object is selected. Otherwise a cell
// is selected, unless it is an edge cell shared with a neighbouring motion: then that motion is
// selected. With 3 images needed the last cell is 2, so offset 2 shared with a motion at index 5
// selects object 5 at offset 0.
EditSelection videoSelection(int64_t index, int64_t offset, const SelectionFacts& video)
{
    const auto object = [&](int64_t i, int64_t k) {
        return EditSelection {SelectionTrack::Video, 0, i, k, objectKind(video, i)};
    };
    const auto cell = [](int64_t i, int64_t k) {
        return EditSelection {SelectionTrack::Video, 0, i, k, SelectedKind::PhotoCell};
    };
    if (offset == mv::kNotFound || video.isMovie(index) || video.isMotion(index))
        return object(index, offset);
    if (offset == 0 && video.sharesPrev(index))
        return index > 0 && video.isMotion(index - 1) ? object(index - 1, 0) : cell(index, 0);
    const int64_t last = video.needImageCount(index) - 1;
    if (offset == last && video.sharesNext(index) && index + 1 < video.count() && video.isMotion(index + 1))
        return object(index + 1, 0);
    return cell(index, offset);
}

} // namespace

EditSelection selectionAt(SelectionTrack track, int64_t trackIndex, int64_t index, int64_t offset,
                          const SelectionFacts& video)
{
    if (index == mv::kNotFound || index < 0)
        return {};
    switch (track) {
    case SelectionTrack::Video:
        // Only the video track can be checked against a count here; sound and title indexes are
        // taken as given.
        if (index >= video.count())
            return {};
        return videoSelection(index, offset, video);
    case SelectionTrack::Sound:
        return {track, trackIndex, index, offset, SelectedKind::Sound};
    case SelectionTrack::Title:
        return {track, trackIndex, index, offset, SelectedKind::Title};
    }
    return {};
}

EditAbilities abilitiesOf(const EditSelection& selection)
{
    const SelectedKind kind = selection.kind;
    if (kind == SelectedKind::None)
        return {};
    EditAbilities abilities;
    // A none-effect object selected as a whole cannot be deleted, but a photo cell inside it has
    // the kind PhotoCell and can.
    abilities.deleteAble = !(kind == SelectedKind::NoneEffect && selection.offset == mv::kNotFound);
    abilities.trimAble = kind == SelectedKind::Movie || kind == SelectedKind::Sound || kind == SelectedKind::PhotoCell;
    abilities.settingAble = kind == SelectedKind::Motion || kind == SelectedKind::Title;
    return abilities;
}

double zoomStepProgress(double progress, bool zoomIn)
{
    constexpr double step = 10.0;
    // A NaN would pass through the clamp, so a progress that is not finite starts from the middle:
    // zooming in then gives 60. From 95, zooming in stops at 100.
    const double from = std::isfinite(progress) ? progress : 50.0;
    return std::clamp(from + (zoomIn ? step : -step), 0.0, 100.0);
}

EditBarLayout editBarLayout(double barHeight, const QRectF& playerFrame, double zoomInRightEdge,
                            const EditBarImages& images)
{
    // Centres an image vertically: one 40 high in a bar of 60 gets y 10.
    const auto at = [barHeight](double x, QSizeF size) {
        return QRectF(x, (barHeight - size.height()) / 2.0, size.width(), size.height());
    };
    const double centre = playerFrame.x() + playerFrame.width() / 2.0;
    EditBarLayout layout;
    // Play and stop stand on either side of the player's centre, 5 apart: with the centre at 300
    // and a play image 30 wide, play covers 267.5 to 297.5 and stop begins at 302.5.
    layout.play = at(centre - images.play.width() - 2.5, images.play);
    layout.stop = at(centre + 2.5, images.stop);
    layout.fullScreen = at(playerFrame.x() + playerFrame.width() - images.fullScreen.width() - 5.0, images.fullScreen);
    layout.trim = at(zoomInRightEdge + 55.0, images.trim);
    // Each button from here on starts at the right edge of the one before, so these assignments
    // must stay in this order.
    layout.setting = at(layout.trim.right(), images.setting);
    layout.deleteButton = at(layout.setting.right(), images.deleteButton);
    layout.record = at(layout.deleteButton.right(), images.record);
    return layout;
}

QRectF topBarTabFrame(MediaTypeTag tag)
{
    // Left to right: image, movie, sound, effect, title.
    int slot = 0;
    // The slot comes from this switch, not from the tag's number, so reordering the tabs leaves
    // the tags alone. Effect in slot 3 starts at x 270.
    switch (tag) {
    case MediaTypeTag::Image: slot = 0; break;
    case MediaTypeTag::Movie: slot = 1; break;
    case MediaTypeTag::Sound: slot = 2; break;
    case MediaTypeTag::Effect: slot = 3; break;
    case MediaTypeTag::Title: slot = 4; break;
    }
    return QRectF(90.0 * slot, 1.0, 90.0, 63.0);
}

QRectF topBarBuildButtonFrame(double barWidth, double barHeight, double firstItemImageWidth)
{
    // The image width sets only the left edge, while the button stays 132 wide. In a bar of 1000
    // with an image of 132 it runs from 863 to 995.
    return QRectF(barWidth - firstItemImageWidth - 5.0, (barHeight - 39.0) / 2.0, 132.0, 39.0);
}
