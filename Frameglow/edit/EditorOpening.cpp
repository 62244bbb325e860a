/*
 * Turns a selection or a clicked clip into an EditorRequest, without opening anything or changing
 * the track. The four public functions check the index where they must ask the video track about
 * it, then choose by the kind of object; an empty request, kind None, means that no editor opens.
 * Photo menus split by bar form into basePhotoMenu and editionPhotoMenu, which differ mainly in
 * how they treat a photo shared with a neighbouring object.
 */
#include "EditorOpening.h"

#include <algorithm>

namespace {

EditorRequest request(EditorKind kind, int64_t index, int64_t offset, bool kenBurnsOffered = false)
{
    return {kind, index, offset, kenBurnsOffered, 0};
}

// Crop for a photo that has a crop rectangle, fit for one shown whole. `cell` is the photo whose
// rectangle decides; the editor opens on photo `offset`.
EditorRequest cropOrFit(const EditorFacts& video, int64_t index, int64_t offset, int64_t cell, bool kenBurnsOffered)
{
    const EditorKind kind = video.isCroped(index, cell) ? EditorKind::Crop : EditorKind::Fit;
    return request(kind, index, offset, kenBurnsOffered);
}

bool isObject(const EditorFacts& video, int64_t index)
{
    return index >= 0 && index < video.count();
}

bool isPhotoOf(const EditorFacts& video, int64_t index, int64_t offset)
{
    // The order matters: needImageCount is asked only for an index known to exist. An object that
    // needs 0 images still counts as having photo 0.
    return isObject(video, index) && offset >= 0 && offset < std::max<int64_t>(video.needImageCount(index), 1);
}

EditorRequest basePhotoMenu(int64_t i, int64_t k, const EditorFacts& video)
{
    if (video.isKenburns(i))
        return request(EditorKind::KenBurns, i, k);
    if (video.isMovie(i))
        return request(EditorKind::MovieTrim, i, 0);
    // With 3 photos last is 2, so only photo 1 is inside and cannot be shared. With one photo, 0
    // is both first and last, and the previous neighbour is tried before the next.
    const int64_t last = video.needImageCount(i) - 1;
    if (k > 0 && k < last)
        return cropOrFit(video, i, k, k, false);
    // The neighbour only decides the editor here; the request still names object i. Beside a
    // motion without Ken Burns the answer is Crop, whether or not the photo has a crop rectangle.
    if (k == 0 && video.sharesPrev(i))
        return video.isKenburns(i - 1) ? request(EditorKind::KenBurns, i, 0) : request(EditorKind::Crop, i, 0);
    if (k == last && video.sharesNext(i))
        return video.isKenburns(i + 1) ? request(EditorKind::KenBurns, i, k) : request(EditorKind::Crop, i, k);
    return cropOrFit(video, i, k, k, false);
}

EditorRequest editionPhotoMenu(int64_t i, int64_t k, const EditorFacts& video)
{
    // Photo 0 holds the rectangle that decides for a motion, whatever k was clicked, while the
    // editor still opens on k.
    if (video.isMotion(i))
        return video.isKenburns(i) ? request(EditorKind::KenBurns, i, k) : cropOrFit(video, i, k, 0, true);
    if (video.isMovie(i))
        return request(EditorKind::MovieTrim, i, 0);
    const int64_t last = video.needImageCount(i) - 1;
    if (k > 0 && k < last)
        return cropOrFit(video, i, k, k, false);
    // Ken Burns is offered for a photo of "None" and for one shared with a motion.
    const bool none = video.isNoneEffect(i);
    if (k == 0 && video.sharesPrev(i)) {
        // Unlike the base form, the request moves to the neighbour: photo 0 of object 5 shared
        // with a Ken Burns object 4 opens object 4, photo 0. Otherwise it stays on object 5, and
        // the neighbour only affects whether Ken Burns is offered.
        if (video.isKenburns(i - 1))
            return request(EditorKind::KenBurns, i - 1, 0);
        return cropOrFit(video, i, 0, 0, video.isMotion(i - 1) || none);
    }
    if (k == last && video.sharesNext(i)) {
        if (video.isKenburns(i + 1))
            return request(EditorKind::KenBurns, i + 1, 0);
        return cropOrFit(video, i, k, k, video.isMotion(i + 1) || none);
    }
    return cropOrFit(video, i, k, k, none);
}

} // namespace

EditorRequest trimRequest(ToolBarForm form, const EditSelection& selection, const EditorFacts& video)
{
    switch (selection.kind) {
    case SelectedKind::Movie:
        return request(EditorKind::MovieTrim, selection.index, 0);
    case SelectedKind::Sound:
        return {EditorKind::MusicTrim, selection.index, 0, false, selection.trackIndex};
    case SelectedKind::PhotoCell:
        if (!isPhotoOf(video, selection.index, selection.offset))
            return {};
        // The base bar crops without looking at isCroped; the edition's bar lets the photo's own
        // rectangle choose between crop and fit.
        if (form == ToolBarForm::Base)
            return request(EditorKind::Crop, selection.index, selection.offset);
        return cropOrFit(video, selection.index, selection.offset, selection.offset, false);
    default:
        return {};
    }
}

EditorRequest settingRequest(ToolBarForm form, const EditSelection& selection, const EditorFacts& video)
{
    switch (selection.kind) {
    case SelectedKind::Title:
        return {EditorKind::Title, selection.index, 0, false, selection.trackIndex};
    case SelectedKind::Motion: {
        if (!isObject(video, selection.index))
            return {};
        // The offset is passed on as selected, so a motion selected as a whole arrives with
        // mv::kNotFound, here and in the crop or fit request below.
        if (video.isKenburns(selection.index))
            return request(EditorKind::KenBurns, selection.index, selection.offset);
        if (form == ToolBarForm::Base)
            return {};
        // A motion selected as a whole is decided by its one photo.
        const int64_t cell = selection.offset == mv::kNotFound ? 0 : selection.offset;
        return cropOrFit(video, selection.index, selection.offset, cell, true);
    }
    default:
        return {};
    }
}

EditorRequest photoMenuRequest(ToolBarForm form, int64_t index, int64_t offset, const EditorFacts& video)
{
    if (!isPhotoOf(video, index, offset))
        return {};
    return form == ToolBarForm::Base ? basePhotoMenu(index, offset, video) : editionPhotoMenu(index, offset, video);
}

EditorRequest effectMenuRequest(int64_t index, const EditorFacts& video)
{
    if (!isObject(video, index))
        return {};
    if (video.isKenburns(index))
        return request(EditorKind::KenBurns, index, 0);
    // Tested after Ken Burns, so an object answering true to both opens Ken Burns.
    if (video.isNoneEffect(index))
        return cropOrFit(video, index, 0, 0, true);
    return {};
}
