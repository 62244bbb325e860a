/*
 * Feeds one renderer with photos, movie settings and framing rectangles, draws its frames by
 * timeline time, and keeps both in step with a changing model. Media objects sit in a list guarded
 * by listMutex_. Loading turns them into pictures that go to the renderer's inputs and to a cache,
 * from which later edits refill shifted inputs. Work that loads or draws is passed to the render
 * thread, inline when already there. Adjacent composers that share a media object take their crop,
 * or a live movie frame, from each other, so a change in one is passed on to its neighbours.
 */
#include "GFVideoComposer.h"

#include "GFInputKeys.h"
#include "GFPhotoReader.h"
#include "GFRecentPicture.h"

#include <Check.h>
#include <IndexSet.h>
#include <Log.h>
#include <QuartzManager.h>
#include <RendererLock.h>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Photo inputs are numbered from 0 in list order; pictures lent to template transitions use the
// same keys, starting at 2.
QString photoKey(int64_t index)
{
    return inputImageKey(static_cast<int>(index));
}

QImage emptyPicture(QSize size)
{
    // Without a data source thumbnailSize() gives QSize(), which is -1 by -1 and would make a null
    // image. Raising it to 1 by 1 keeps the result a real picture. The fill is needed because a
    // new QImage holds uninitialised pixels.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The picture an effect gets where its object has no photo.
QImage blankPicture(QSize size)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

QRectF rectOf(const mv::Change& change)
{
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. The empty
    // rectangle returned then has no area, and fixMotionRect passes such a rectangle through
    // unchanged.
    const auto* rect = std::any_cast<QRectF>(&change.newValue);
    return rect ? *rect : QRectF();
}

} // namespace

// Teardown has a fixed order: stop observing, unload, then empty the list. The unload has to be
// the waiting kind, because weak_from_this() no longer locks during destruction and an unwaited
// job for another thread would be dropped by performOnRenderThread.
GFVideoComposer::~GFVideoComposer()
{
    // No model change may reach the composer while its own members go away.
    if (const auto object = observedObj())
        object->removeObserver(this);
    // Unloads on the render thread, which may still hold work of this composer.
    performOnRenderThread([this] { destroyData(); }, true);
    std::lock_guard lock(listMutex_);
    focusObject_.reset();
    objects_.clear();
}

// ---- pure rules -------------------------------------------------------------------------------

int64_t GFVideoComposer::photoIndexAtElapsed(double elapsedSeconds, double duration, int64_t needImageCount)
{
    // The comparisons are negated so that NaN also lands here and gives slot 0. A time before the
    // start gives 0 as well, so the result is not negative.
    if (!(elapsedSeconds > 0.0) || !(duration > 0.0) || needImageCount <= 0)
        return 0;
    // The slot the time falls in. Counting whole seconds first would hold a transition shorter
    // than a second on its first photo, and a movie clip after it frozen on its first frame
    // until the clip itself begins, where it jumps ahead.
    const double slot = duration / static_cast<double>(needImageCount);
    // With a duration of 0.8 and two photos a slot is 0.4: elapsed 0.3 gives 0.75, so index 0, and
    // 0.5 gives 1.25, so index 1. Elapsed 0.8 gives 2, one past the last photo, so callers must
    // check the upper bound. The cap keeps a huge quotient within what int64_t can hold.
    return static_cast<int64_t>(std::min(elapsedSeconds / slot, 1e15));
}

// Trims a rectangle, given in fractions of the photo, until it has the picture's shape in pixels.
// The top left corner stays put; one side shrinks and neither grows.
QRectF GFVideoComposer::fixMotionRect(const QRectF& rect, QSizeF photo, QSizeF picture)
{
    const double w0 = photo.width();
    const double h0 = photo.height();
    const double width = picture.width();
    const double height = picture.height();
    const double bw = w0 * rect.width();
    const double bh = h0 * rect.height();
    // An empty photo, picture or rectangle has no shape to compare, and the divisions below need
    // non-zero sides, so the rectangle goes back untouched.
    if (w0 <= 0 || h0 <= 0 || width <= 0 || height <= 0 || bw <= 0 || bh <= 0)
        return rect;
    // A rectangle of the picture's shape stays exactly as it is: fixing is done by whichever of
    // the motion and its neighbours loads first, and a second fixing must not move it by the
    // rounding of its own arithmetic, or the frames would depend on which thread came first.
    const double pictureShape = width / height;
    const double rectShape = bw / bh;
    if (std::abs(pictureShape - rectShape) <= 1e-9 * pictureShape)
        return rect;
    // For a 4000 by 3000 photo shown whole in a 1920 by 1080 picture, the shapes are 1.333 and
    // 1.778, so the height becomes (4000 * 1080 / 1920) / 3000 = 0.75. In a square picture the
    // width would shrink instead, to 3000 / 4000 = 0.75.
    QRectF fixed = rect;
    if (pictureShape > rectShape)
        fixed.setHeight((bw * height / width) / h0);
    else
        fixed.setWidth((bh * width / height) / w0);
    return fixed;
}

quint64 GFVideoComposer::subtitleInputValue(int64_t subtitleIndex)
{
    // The model's -1 is translated to mv::kNotFound by name; other values are passed on as they
    // are, so another negative index would turn into a huge unsigned one.
    return subtitleIndex == -1 ? static_cast<quint64>(mv::kNotFound) : static_cast<quint64>(subtitleIndex);
}

// The result may equal or exceed the number of objects, as at the very end of the duration. Users
// of it check it against the list first.
int64_t GFVideoComposer::indexObjectAtTime(double seconds) const
{
    return photoIndexAtElapsed(seconds - trackStart(), duration(), needImageCount());
}

// ---- fields -----------------------------------------------------------------------------------

std::optional<std::vector<QImage>> GFVideoComposer::images() const
{
    return cache_.images();
}

void GFVideoComposer::setImages(std::optional<std::vector<QImage>> images)
{
    cache_.setImages(std::move(images));
}

void GFVideoComposer::setCancelLoading(bool cancel)
{
    {
        // The flag changes under the mutex so that a waiter between testing it and falling asleep
        // cannot miss the wake-up. The notification follows once the lock is released, so a woken
        // thread need not block on it again.
        std::lock_guard lock(cancelMutex_);
        cancelLoading_ = cancel;
    }
    if (!cancel)
        cancelCleared_.notify_all();
}

void GFVideoComposer::waitWhileCancelLoading()
{
    const auto thread = renderThread();
    if (thread && thread->isCurrent())
        return; // the unload would be this very thread's own work
    std::unique_lock lock(cancelMutex_);
    // Returns at once when no unload is under way; the predicate also sends spurious wake-ups back
    // to sleep.
    cancelCleared_.wait(lock, [this] { return !cancelLoading_; });
}

// ---- questions through the data source --------------------------------------------------------

bool GFVideoComposer::isMovieComposer() const
{
    return quartzName() == QuartzManager::movieEffectName();
}

bool GFVideoComposer::isMotion() const
{
    auto* source = datasource();
    return source && source->composerIsMotion(quartzName());
}

bool GFVideoComposer::isKenburns() const
{
    auto* source = datasource();
    return source && source->composerIsKenburns(quartzName());
}

// The neighbour is asked from the data source on each call and not stored here, so the answer
// follows the current order. It is null without a data source, and the shared pointer keeps the
// neighbour alive while the caller uses it.
std::shared_ptr<GFVideoComposer> GFVideoComposer::previousVideoComposer() const
{
    auto* source = datasource();
    return source ? source->previousVideoComposerForComposer(*this) : nullptr;
}

std::shared_ptr<GFVideoComposer> GFVideoComposer::nextVideoComposer() const
{
    auto* source = datasource();
    return source ? source->nextVideoComposerForComposer(*this) : nullptr;
}

QSize GFVideoComposer::thumbnailSize() const
{
    auto* source = datasource();
    return source ? source->composerPreviewSize() : QSize();
}

// ---- media objects ----------------------------------------------------------------------------

std::weak_ptr<GFImageDelegate> GFVideoComposer::selfAsDelegate()
{
    // Gives an empty delegate when no shared_ptr owns the composer, as in its destructor.
    return std::static_pointer_cast<GFImageDelegate>(weak_from_this().lock());
}

// Fills the list without touching the renderer; objects added to a composer that is already loaded
// come in through insertObjectAtIndex, which also updates the inputs. Null objects are refused, so
// code that walks the list can dereference its entries.
void GFVideoComposer::addObject(GFObjectPtr object)
{
    if (!object)
        return;
    if (auto image = std::dynamic_pointer_cast<GFImage>(object))
        image->setDelegate(selfAsDelegate());
    std::lock_guard lock(listMutex_);
    objects_.push_back(std::move(object));
}

GFObjectPtr GFVideoComposer::firstObject() const
{
    std::lock_guard lock(listMutex_);
    return objects_.empty() ? nullptr : objects_.front();
}

// The object in the last needed slot, which is not necessarily the back of the list. With two
// photos needed, three objects give the one at index 1, and a single object gives null because the
// slot is not filled yet.
GFObjectPtr GFVideoComposer::lastObject() const
{
    std::lock_guard lock(listMutex_);
    const int64_t need = needImageCount();
    if (need <= 0 || static_cast<int64_t>(objects_.size()) < need)
        return nullptr;
    return objects_[static_cast<size_t>(need - 1)];
}

int64_t GFVideoComposer::countOfImageObject() const
{
    std::lock_guard lock(listMutex_);
    return static_cast<int64_t>(objects_.size());
}

GFObjectPtr GFVideoComposer::imageObjectAtIndex(int64_t index) const
{
    std::lock_guard lock(listMutex_);
    if (index < 0 || index >= static_cast<int64_t>(objects_.size()))
        return nullptr;
    return objects_[static_cast<size_t>(index)];
}

GFObjectPtr GFVideoComposer::objectEqaulToPath(const QString& path) const
{
    std::lock_guard lock(listMutex_);
    const auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o->path() == path; });
    return it == objects_.end() ? nullptr : *it;
}

// Two composers are connected when they hold the very same object at their common border; two
// objects with the same path do not count. Each list lock is released before the other is taken,
// so composers asking about each other cannot deadlock here.
bool GFVideoComposer::connectToVideoComposer(const GFVideoComposer& next) const
{
    const auto last = lastObject();
    const auto first = next.firstObject();
    return last && first && last == first;
}

bool GFVideoComposer::checkDelegateIsEqaulTo(const GFImageDelegate* delegate) const
{
    bool found = false;
    // The scan goes on after a hit so that each matching image is logged. A null delegate matches
    // images that currently have none.
    std::lock_guard lock(listMutex_);
    for (size_t i = 0; i < objects_.size(); ++i) {
        const auto image = std::dynamic_pointer_cast<GFImage>(objects_[i]);
        if (image && image->delegate().get() == delegate) {
            MV_LOG_INFO("The {} image's delegate is equal to {}", i, static_cast<const void*>(delegate));
            found = true;
        }
    }
    return found;
}

bool GFVideoComposer::needUpdateFirstImage()
{
    // The first picture depends on the neighbour just for a motion of the several-photos type that
    // starts on the photo the previous composer ends on. The cheap local tests come before the
    // questions to the data source.
    if (qtzType() != kSeveralPhotosType || !std::dynamic_pointer_cast<GFImage>(firstObject()))
        return false;
    const auto previous = previousVideoComposer();
    return previous && isMotion() && previous->connectToVideoComposer(*this);
}

bool GFVideoComposer::needUpdateLastImage()
{
    // Unlike the first photo, the last one is known once the list holds exactly the needed number
    // of objects.
    if (qtzType() != kSeveralPhotosType || countOfImageObject() != needImageCount()
        || !std::dynamic_pointer_cast<GFImage>(lastObject()))
        return false;
    const auto next = nextVideoComposer();
    return next && isMotion() && connectToVideoComposer(*next);
}

// Reads the pictures back from the renderer's inputs, not from the cache. Empty inputs are
// skipped, so positions may shift: three objects with input 1 empty give two pictures, from inputs
// 0 and 2.
std::vector<QImage> GFVideoComposer::renderImages() const
{
    std::vector<QImage> result;
    const auto renderer = this->renderer();
    if (!renderer)
        return result;
    const int64_t count = countOfImageObject();
    for (int64_t i = 0; i < count; ++i) {
        const QVariant value = renderer->valueForInputKey(photoKey(i));
        if (value.canConvert<QImage>() && !value.value<QImage>().isNull())
            result.push_back(value.value<QImage>());
    }
    return result;
}

void GFVideoComposer::replaceLastObjectWithObject(GFObjectPtr object)
{
    if (!object)
        return;
    const int64_t last = needImageCount() - 1;
    {
        std::lock_guard lock(listMutex_);
        // Replaces only in a list of exactly the needed length, so an incomplete or overfull list
        // is left as it is.
        if (last < 0 || static_cast<int64_t>(objects_.size()) != needImageCount())
            return;
        objects_[static_cast<size_t>(last)] = object;
    }
    if (auto image = std::dynamic_pointer_cast<GFImage>(object))
        image->setDelegate(selfAsDelegate());
    // Waits, so the renderer's input has been reloaded from the new object when this returns, and
    // the captured this stays valid meanwhile.
    if (renderer())
        performOnRenderThread([this, last] { updateReplace(last); }, true);
}

// ---- threads ----------------------------------------------------------------------------------

void GFVideoComposer::performOnRenderThread(std::function<void()> work, bool wait)
{
    const auto thread = renderThread();
    // On the render thread, or without one, the work runs right here. Queuing it and waiting from
    // that same thread would block forever. In this case the work is finished on return whatever
    // wait says.
    if (!thread || thread->isCurrent()) {
        work();
        return;
    }
    if (!wait) {
        // Work that nobody waits for keeps the composer alive until it has run. A composer that
        // is already being let go on its thread has nothing left to update: waiting for that
        // thread here would wait for the release, which waits for this very call to return.
        if (auto self = weak_from_this().lock())
            thread->perform([self, work = std::move(work)] { work(); }, false);
        return;
    }
    // The caller is blocked until the work is done, so no extra owner is needed. That is what lets
    // the destructor use this path.
    thread->perform(std::move(work), true);
}

void GFVideoComposer::performPrepareData(bool wait)
{
    performOnRenderThread([this] { prepareData(); }, wait);
}

void GFVideoComposer::performDestroyData(bool wait)
{
    performOnRenderThread([this] { destroyData(); }, wait);
}

void GFVideoComposer::performUpdateFirstImage(bool wait)
{
    performOnRenderThread([this] { updateFirstImage(); }, wait);
}

void GFVideoComposer::performUpdateLastImage(bool wait)
{
    performOnRenderThread([this] { updateLastImage(); }, wait);
}

// ---- frames -----------------------------------------------------------------------------------

bool GFVideoComposer::renderAtTime(double seconds, bool playing)
{
    if (!renderer()) {
        // The warning is logged once per unloaded spell: exchange returns true for the following
        // frames, and a frame that finds a renderer resets the flag.
        if (!namedUnloaded_.exchange(true))
            MV_LOG_WARN("Failed to render {}...", quartzName().toStdString());
        setRenderResult(false);
        return false;
    }
    namedUnloaded_ = false;
    // Waiting is required, because renderResult() must be the outcome of this frame.
    performOnRenderThread([this, seconds, playing] { rendering(seconds, playing); }, true);
    return renderResult();
}

void GFVideoComposer::rendering(double seconds, bool playing)
{
    // Returns immediately while a renderer is present. It matters when a queued unload ran between
    // the check in renderAtTime and this point: the composer then loads again.
    prepareData();
    const auto renderer = this->renderer();
    if (!renderer) {
        setRenderResult(false);
        return;
    }
    // Template transitions need more pictures than the composer's own photos. An empty input 2,
    // the first of the lent ones, shows that they have not arrived yet.
    if (actualNeedImageCount() > needImageCount() && renderer->hasInputKey(photoKey(2))
        && renderer->valueForInputKey(photoKey(2)).isNull())
        updateTemplateImage();

    const int64_t index = indexObjectAtTime(seconds);
    bool inFocus = false;
    {
        std::lock_guard lock(listMutex_);
        // At the end of the duration the index is one past the last slot, so it is tested against
        // the list. When the focus moves on, the object left behind is rewound, ready to start
        // from its beginning next time.
        if (index < static_cast<int64_t>(objects_.size())) {
            const auto& object = objects_[static_cast<size_t>(index)];
            if (object != focusObject_) {
                if (focusObject_)
                    focusObject_->gotoBegin();
                focusObject_ = object;
            }
            inFocus = true;
        }
    }
    // Done after the list lock is released and before the renderer is locked, since it reads the
    // list again and may make a neighbour seek, which takes that neighbour's renderer lock and the
    // shared lock.
    if (inFocus)
        dynamicUpdateMovieAtIndex(index, seconds, playing);

    // The renderer's own lock comes first and the shared one second. seeking, makeRenerReady and
    // otherSetting use the same order; reversing it in one place could deadlock two threads.
    std::lock_guard rendererLock(renderer->lock());
    std::lock_guard processLock(mv::RendererLock::shared());
    double renderTime = 0.0;
    if (renderer->hasInputKey(InputParamMovieIsPlaying)) {
        renderer->setValue(playing, InputParamMovieIsPlaying);
        // A movie is drawn at a time within its file: with realTrackStart 10 and trimStart 3,
        // second 12 of the timeline is second 5 of the movie.
        renderTime = seconds - realTrackStart() + trimStart();
    } else {
        const double length = duration();
        // Other effects get their progress as a fraction: with trackStart 4 and duration 2, second
        // 5 gives 0.5 and a render time of 1. A zero duration gives 0 instead of a division by
        // zero.
        renderer->setValue(length > 0.0 ? (seconds - trackStart()) / length : 0.0, InputParamPercent);
        renderTime = seconds - trackStart();
    }
    setRenderResult(renderer->renderAtTime(std::max(0.0, renderTime)));
}

void GFVideoComposer::seekMovieAtTime(double movieSeconds, bool playing)
{
    // Waits, so the snapshot is in place when a neighbour reads it right after this call.
    performOnRenderThread([this, movieSeconds, playing] { seeking(movieSeconds, playing); }, true);
}

void GFVideoComposer::seeking(double movieSeconds, bool playing)
{
    const auto renderer = this->renderer();
    if (!renderer)
        return;
    std::lock_guard rendererLock(renderer->lock());
    std::lock_guard processLock(mv::RendererLock::shared());
    // Leaves when the effect is no movie, or when the renderer still has a different movie than
    // the model's current location. No snapshot is stored then.
    if (!renderer->hasInputKey(InputParamMovieIsPlaying)
        || renderer->valueForInputKey(InputParamMovieLocation).toString() != movieLocation())
        return;
    renderer->setValue(playing, InputParamMovieIsPlaying);
    renderer->renderAtTime(std::max(0.0, movieSeconds));
    setSeekSnapshotImage(renderer->snapshotImage());
}

// Puts live frames of a neighbouring movie into this composer's first or last photo input, so the
// movie seems to run through the transition. Effects needing fewer than two photos have no such
// border and are left alone.
void GFVideoComposer::dynamicUpdateMovieAtIndex(int64_t index, double seconds, bool playing)
{
    const int64_t need = needImageCount();
    const auto renderer = this->renderer();
    if (need < 2 || !renderer)
        return;
    // Renders neighbour `movie` at `movieSeconds` into photo input `input`.
    const auto showMovie = [&](GFVideoComposer& movie, double movieSeconds, int64_t input) {
        movie.seekMovieAtTime(movieSeconds, playing);
        setPhotoInput(*renderer, input, movie.seekSnapshotImage());
        // Dropping the snapshot frees the picture and also prevents reuse: if a later seek returns
        // early, setPhotoInput gets a null image and clears the input instead of showing an old
        // frame.
        movie.setSeekSnapshotImage({});
    };
    if (index > 0) {
        // Past the first slot, just the last photo can be shared with the next composer; slots in
        // between belong to this one alone.
        if (index != need - 1 || !renderer->hasInputKey(photoKey(index)))
            return;
        const auto next = nextVideoComposer();
        // The neighbour's file time comes from its own start: with its realTrackStart 8 and
        // trimStart 2, second 9 shows second 3 of its movie.
        if (next && next->isMovieComposer() && connectToVideoComposer(*next))
            showMovie(*next, next->trimStart() + (seconds - next->realTrackStart()), index);
        return;
    }
    const auto previous = previousVideoComposer();
    if (previous && previous->isMovieComposer() && previous->connectToVideoComposer(*this)
        && renderer->hasInputKey(photoKey(0)))
        showMovie(*previous, previous->trimStart() + (seconds - previous->realTrackStart()), 0);
    // While the first photo is in focus the last input may still be empty, because loading leaves
    // it so for a movie neighbour. It is given the frame at the next movie's trim start, once,
    // since the input is no longer null afterwards.
    if (renderer->hasInputKey(photoKey(need - 1)) && renderer->valueForInputKey(photoKey(need - 1)).isNull()) {
        const auto next = nextVideoComposer();
        if (next && next->isMovieComposer() && connectToVideoComposer(*next))
            showMovie(*next, next->trimStart(), need - 1);
    }
}

void GFVideoComposer::setPhotoInput(GFRenderer& renderer, int64_t index, const QImage& image)
{
    // Clearing keeps a missing picture recognisable: other methods test an input for null to see
    // whether it still has to be filled.
    if (image.isNull())
        renderer.clearValue(photoKey(index));
    else
        renderer.setValue(image, photoKey(index));
}

// Warms the renderer up ahead of its first frame. Does nothing when already ready, not loaded, or
// without cached pictures.
void GFVideoComposer::makeRenerReady()
{
    const auto renderer = this->renderer();
    if (dataReady() || !renderer || cache_.count() == 0)
        return;
    // If the lent pictures cannot be had, dataReady stays false and a later call tries again.
    if (actualNeedImageCount() > needImageCount() && renderer->hasInputKey(photoKey(2))
        && renderer->valueForInputKey(photoKey(2)).isNull() && !updateTemplateImage())
        return;
    std::lock_guard rendererLock(renderer->lock());
    std::lock_guard processLock(mv::RendererLock::shared());
    if (renderer->hasInputKey(InputParamPercent))
        renderer->setValue(0.0, InputParamPercent);
    // Readied off the frame: the warm-up neither shows nor delays the picture on screen.
    setDataReady(renderer->prepareToRender(0.0));
}

void GFVideoComposer::seekTo(double seconds)
{
    // The object expects time counted from its own track start. A time past the last object finds
    // null and is ignored.
    if (const auto object = imageObjectAtIndex(indexObjectAtTime(seconds)))
        object->seekTo(seconds - object->trackStart());
}

void GFVideoComposer::gotoBegin()
{
    const auto last = lastObject();
    if (!last)
        return;
    // A last object shared with the next composer is not rewound, because that composer goes on
    // using it.
    const auto next = nextVideoComposer();
    if (!next || !connectToVideoComposer(*next))
        last->gotoBegin();
}

// ---- loading ----------------------------------------------------------------------------------

void GFVideoComposer::prepareData()
{
    // The presence of a renderer marks the composer as loaded, which makes repeated calls cheap.
    // When none is obtained nothing is stored, so the next call tries again.
    if (renderer())
        return;
    auto* source = datasource();
    auto renderer = source ? source->rendererForComposer(quartzName()) : nullptr;
    if (!renderer) {
        MV_LOG_WARN("No renderer for {}", quartzName().toStdString());
        return;
    }
    // Must be set before loading, because the loading methods fetch the renderer through
    // renderer(). The cache is reset first as well, since each loaded photo is saved into it.
    setRenderer(renderer);
    cache_.reset(needImageCount());
    if (cancelLoading())
        return;
    // Held over the whole load so that no frame is drawn from half the inputs. The setting methods
    // below lock it again on this thread, so the lock has to be recursive.
    std::lock_guard rendererLock(renderer->lock());
    loadImageAndSetting();
    if (cancelLoading())
        return;
    framingSetting();
    otherSetting();
}

void GFVideoComposer::destroyData()
{
    // Raised first so that a load in progress stops at its next check, and lowered once the cache
    // and renderer are gone, which wakes threads in waitWhileCancelLoading.
    setCancelLoading(true);
    cache_.drop();
    setRenderer(nullptr);
    setCancelLoading(false);
    setDataReady(false);
    // The motion pictures kept for other composers cost nothing while this one held them too.
    GFRecentPicture::shared().release();
}

void GFVideoComposer::loadImageAndSetting()
{
    const auto renderer = this->renderer();
    const int64_t need = needImageCount();
    // The flag is tested for each photo, so a cancel waits for at most one picture. Slots without
    // an object get a black picture in the renderer but nothing in the cache.
    for (int64_t i = 0; i < need && !cancelLoading(); ++i) {
        if (imageObjectAtIndex(i))
            loadImageAndSettingAtIndex(i, true);
        else if (renderer && renderer->hasInputKey(photoKey(i)))
            renderer->setValue(blankPicture(thumbnailSize()), photoKey(i));
    }
}

void GFVideoComposer::loadImageAndSettingAtIndex(int64_t index, bool insert)
{
    const auto object = imageObjectAtIndex(index);
    const auto image = std::dynamic_pointer_cast<GFImage>(object);
    if (!image)
        return; // a movie object prepares its own frames
    const auto renderer = this->renderer();
    if (!renderer || !renderer->hasInputKey(photoKey(index)))
        return;
    const QSize size = thumbnailSize();
    QImage picture;
    // A motion frames the photo itself through its begin and end rectangles, so it gets the
    // picture without the crop that the other effects apply here.
    if (isMotion()) {
        picture = image->updateKenburnsImage(size);
    } else {
        QRectF crop = image->cropRect();
        const int64_t need = needImageCount();
        // At a shared photo the neighbour decides the framing. A transition into a motion takes
        // the motion's begin rectangle, trimmed beforehand, so its last frame matches the motion's
        // first one. With a single needed photo the index is 0 and the branch for the previous
        // neighbour applies.
        if (index > 0 && index == need - 1) {
            if (const auto next = nextVideoComposer(); next && connectToVideoComposer(*next)) {
                if (next->isMotion()) {
                    next->fixMotion();
                    crop = next->beginPosition();
                } else if (next->isMovieComposer()) {
                    // The empty picture holds the slot in the cache, while the renderer's input is
                    // deliberately not written. dynamicUpdateMovieAtIndex fills it with real movie
                    // frames.
                    saveImage(emptyPicture(size), index, insert);
                    return;
                }
            }
        } else if (index == 0) {
            // The mirror case: a transition after a motion starts from the motion's end rectangle.
            if (const auto previous = previousVideoComposer(); previous && previous->connectToVideoComposer(*this)) {
                if (previous->isMotion()) {
                    previous->fixMotion();
                    crop = previous->endPosition();
                } else if (previous->isMovieComposer()) {
                    saveImage(emptyPicture(size), index, insert);
                    return;
                }
            }
        }
        picture = image->updateCropImage(size, crop);
    }
    renderer->setValue(picture, photoKey(index));
    saveImage(picture, index, insert);
}

void GFVideoComposer::saveImage(const QImage& image, int64_t index, bool insert)
{
    cache_.save(image, index, insert, needImageCount());
}

// Writes the trimmed rectangles back as the composer's own positions. Neighbours call it too,
// possibly before this composer is loaded; repeating it is harmless because a rectangle of the
// right shape comes back unchanged.
void GFVideoComposer::fixMotion()
{
    const QSize picture = thumbnailSize();
    const auto first = firstObject();
    if (!first)
        return;
    // The photo as the motion shows it (turned by its camera's orientation), read from its header.
    const QSize photo = GFPhotoReader(first->path()).size();
    if (photo.isEmpty())
        return; // an unreadable photo leaves the rectangles as they are
    setBeginPosition(fixMotionRect(beginPosition(), photo, picture));
    setEndPosition(fixMotionRect(endPosition(), photo, picture));
}

void GFVideoComposer::framingSetting()
{
    // Every motion shows its photo through its start and end rectangles, narrowed to the
    // picture's shape, as the transitions beside it take the photo: without them a motion would
    // show the whole photo, boxed in black, between transitions that fill the frame with it.
    const bool motion = isMotion();
    if (motion)
        fixMotion();
    // Effects that are Ken Burns but not motion get their rectangles as the model gave them,
    // without trimming.
    if (motion || isKenburns())
        kenburnsSetting();
}

void GFVideoComposer::kenburnsSetting()
{
    const auto renderer = this->renderer();
    // The first key stands for the whole group: an effect without it receives none of these
    // values.
    if (!renderer || !renderer->hasInputKey(InputParamBeginX))
        return;
    const QRectF begin = beginPosition();
    const QRectF end = endPosition();
    // One group: no frame sees half of it.
    std::lock_guard lock(renderer->lock());
    renderer->setValue(static_cast<float>(begin.x()), InputParamBeginX);
    renderer->setValue(static_cast<float>(begin.y()), InputParamBeginY);
    renderer->setValue(static_cast<float>(begin.width()), InputParamBeginW);
    renderer->setValue(static_cast<float>(begin.height()), InputParamBeginH);
    renderer->setValue(static_cast<float>(end.x()), InputParamEndX);
    renderer->setValue(static_cast<float>(end.y()), InputParamEndY);
    renderer->setValue(static_cast<float>(end.width()), InputParamEndW);
    renderer->setValue(static_cast<float>(end.height()), InputParamEndH);
    renderer->setValue(static_cast<float>(interpolation()), InputParamInterpolation);
}

void GFVideoComposer::otherSetting()
{
    const auto renderer = this->renderer();
    if (!renderer)
        return;
    std::lock_guard lock(renderer->lock());
    // The location key stands for all movie inputs. They are set before prepareToRender below,
    // which opens the movie with them. Playing starts as false; rendering sets the real state for
    // each frame.
    if (renderer->hasInputKey(InputParamMovieLocation)) {
        renderer->setValue(movieLocation(), InputParamMovieLocation);
        renderer->setValue(subtitleInputValue(subtitleIndex()), InputParamMovieSubtitleIndex);
        renderer->setValue(pluginSubtitle(), InputParamMoviePluginSubtitle);
        renderer->setValue(false, InputParamMovieIsPlaying);
        renderer->setValue(rotation(), InputParamMovieRotation);
        // Opens the movie at its trim start before it is shown. It draws where no frame is read:
        // the frame being drawn meanwhile, of the preview or of a build, keeps its own picture.
        std::lock_guard processLock(mv::RendererLock::shared());
        renderer->prepareToRender(trimStart());
    }
    if (renderer->hasInputKey(InputParamAutoRendering))
        renderer->setValue(false, InputParamAutoRendering);
    if (renderer->hasInputKey(InputParamRepeat))
        renderer->setValue(0, InputParamRepeat);
}

// Returns whether pictures were lent, not whether they were written: with no renderer loaded the
// answer is still true. An absent answer from the data source is a failure, an empty list is not.
bool GFVideoComposer::updateTemplateImage()
{
    auto* source = datasource();
    const auto borrowed = source ? source->imagesForTemplateTransition(*this) : std::nullopt;
    if (!borrowed) {
        MV_LOG_WARN("Failed to get image for {}", quartzName().toStdString());
        return false;
    }
    const auto renderer = this->renderer();
    if (!renderer)
        return true;
    std::lock_guard lock(renderer->lock());
    for (size_t j = 0; j < borrowed->size(); ++j) {
        // Inputs 0 and 1 are kept for the transition's own photos, so lent picture 0 goes to input
        // 2 and picture 1 to input 3.
        const QString key = photoKey(static_cast<int64_t>(j) + 2);
        if (renderer->hasInputKey(key))
            setPhotoInput(*renderer, static_cast<int64_t>(j) + 2, (*borrowed)[j]);
    }
    return true;
}

// Clears before loading because the load may return without writing, for a movie object or a movie
// neighbour. The old picture would then stay, and the null test that triggers filling from the
// movie would fail.
void GFVideoComposer::reloadPhotoInput(GFRenderer& renderer, int64_t index, bool insert)
{
    if (renderer.hasInputKey(photoKey(index)))
        renderer.clearValue(photoKey(index));
    loadImageAndSettingAtIndex(index, insert);
}

void GFVideoComposer::updateFirstImage()
{
    const auto renderer = this->renderer();
    // With nothing loaded there is nothing to refresh; the next prepareData reads the current
    // state anyway.
    if (!renderer)
        return;
    std::lock_guard lock(renderer->lock());
    reloadPhotoInput(*renderer, 0, false);
}

void GFVideoComposer::updateLastImage()
{
    const auto renderer = this->renderer();
    const int64_t last = needImageCount() - 1;
    if (!renderer || last < 0)
        return;
    std::lock_guard lock(renderer->lock());
    // Reloads only when the cache reaches the slot or ends right before it. With two photos needed
    // the slot is 1: a cache of one entry allows the reload, an empty one just clears the input.
    if (last <= cache_.count())
        reloadPhotoInput(*renderer, last, false);
    else if (renderer->hasInputKey(photoKey(last)))
        renderer->clearValue(photoKey(last));
}

// ---- following the model ----------------------------------------------------------------------

void GFVideoComposer::updateInsert(int64_t index)
{
    const auto renderer = this->renderer();
    if (!renderer)
        return;
    std::lock_guard lock(renderer->lock());
    reloadPhotoInput(*renderer, index, true);
    const int64_t count = countOfImageObject();
    // Only the new photo is decoded; the ones behind it moved by one and are copied from the
    // cache. Inserting X at 1 into A, B, C loads X into input 1 and rewrites B and C to inputs 2
    // and 3. A null entry clears its input.
    for (int64_t k = index + 1; k < count; ++k) {
        if (renderer->hasInputKey(photoKey(k)))
            setPhotoInput(*renderer, k, cache_.at(k));
    }
}

void GFVideoComposer::updateRemove(int64_t index)
{
    const auto renderer = this->renderer();
    if (!renderer)
        return;
    // The cache must close the gap first, since the loop below reads the shifted pictures from it.
    // If it removes nothing, the renderer is left as it is.
    if (!cache_.remove(index))
        return;
    std::lock_guard lock(renderer->lock());
    const int64_t count = countOfImageObject();
    for (int64_t k = index; k < count; ++k) {
        const QImage entry = cache_.at(k);
        if (renderer->hasInputKey(photoKey(k)) && !entry.isNull())
            renderer->setValue(entry, photoKey(k));
    }
    // The list has already been shortened, so count is the index of the input that became surplus.
    // Removing the first of three photos rewrites inputs 0 and 1 and clears input 2.
    if (renderer->hasInputKey(photoKey(count)))
        renderer->clearValue(photoKey(count));
}

void GFVideoComposer::updateReplace(int64_t index)
{
    const auto renderer = this->renderer();
    if (!renderer)
        return;
    std::lock_guard lock(renderer->lock());
    reloadPhotoInput(*renderer, index, false);
}

void GFVideoComposer::insertObjectAtIndex(int64_t index)
{
    auto* source = datasource();
    // The change carries just an index, so the object itself is fetched from the data source. If
    // there is none, the list stays unchanged.
    auto object = source ? source->objectAtIndex(index, *this) : nullptr;
    if (!object)
        return;
    if (auto image = std::dynamic_pointer_cast<GFImage>(object))
        image->setDelegate(selfAsDelegate());
    {
        std::lock_guard lock(listMutex_);
        // Keeps the iterator within the list: index 5 in a list of two inserts at the end.
        const auto at = std::clamp<int64_t>(index, 0, static_cast<int64_t>(objects_.size()));
        objects_.insert(objects_.begin() + at, std::move(object));
    }
    if (renderer())
        performOnRenderThread([this, index] { updateInsert(index); }, false);
}

void GFVideoComposer::removeObjectAtIndex(int64_t index)
{
    // Neighbours' locks are never taken inside the list lock.
    const auto previous = previousVideoComposer();
    const auto next = nextVideoComposer();
    GFObjectPtr leaving;
    {
        std::lock_guard lock(listMutex_);
        if (index < 0 || index >= static_cast<int64_t>(objects_.size()))
            return;
        leaving = objects_[static_cast<size_t>(index)];
        // Otherwise the focus would keep the removed object alive and rewind it at the next change
        // of focus.
        if (focusObject_ == leaving)
            focusObject_.reset();
        objects_.erase(objects_.begin() + index);
    }
    // A photo still held elsewhere in the list (the model moved it) keeps this composer.
    if (!holdsObject(leaving))
        handOverPhoto(leaving, previous, next);
    if (renderer())
        performOnRenderThread([this, index] { updateRemove(index); }, false);
}

void GFVideoComposer::replaceObjectAtIndex(int64_t index)
{
    auto* source = datasource();
    auto object = source ? source->objectAtIndex(index, *this) : nullptr;
    if (!object)
        return;
    if (auto image = std::dynamic_pointer_cast<GFImage>(object))
        image->setDelegate(selfAsDelegate());
    // Neighbours' locks are never taken inside the list lock.
    const auto previous = previousVideoComposer();
    const auto next = nextVideoComposer();
    GFObjectPtr leaving;
    {
        std::lock_guard lock(listMutex_);
        if (index < 0 || index >= static_cast<int64_t>(objects_.size()))
            return;
        // The old object is kept in leaving so that its delegate can be passed on after the lock
        // is released.
        leaving = std::exchange(objects_[static_cast<size_t>(index)], std::move(object));
        if (focusObject_ == leaving)
            focusObject_.reset();
    }
    // A photo still held elsewhere in the list (the model moved it) keeps this composer.
    if (!holdsObject(leaving))
        handOverPhoto(leaving, previous, next);
    if (renderer())
        performOnRenderThread([this, index] { updateReplace(index); }, false);
}

bool GFVideoComposer::holdsObject(const GFObjectPtr& object) const
{
    std::lock_guard lock(listMutex_);
    // Compares by identity, and null is held by no one.
    return object && std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

void GFVideoComposer::handOverPhoto(const GFObjectPtr& object, const std::shared_ptr<GFVideoComposer>& previous,
    const std::shared_ptr<GFVideoComposer>& next) const
{
    const auto image = std::dynamic_pointer_cast<GFImage>(object);
    if (!image)
        return;
    const auto delegate = image->delegate();
    // If another composer has already become the delegate, that stands. The cast matters because
    // the address of the delegate base may differ from this.
    if (delegate && delegate.get() != static_cast<const GFImageDelegate*>(this))
        return;
    // The nearest holder on either side: the neighbour sharing the photo, or one a few composers
    // away that the model gave it before taking it from the composers in between. A photo no one
    // else holds stops the search there: it need not cross a long storyboard on the changing thread.
    constexpr int kReach = 8;
    std::shared_ptr<GFVideoComposer> before = previous;
    std::shared_ptr<GFVideoComposer> after = next;
    std::shared_ptr<GFVideoComposer> heir;
    // Walks outward on both sides at once, so the nearest holder wins, and the earlier composer
    // wins at equal distance. Step 0 looks at the direct neighbours, and a side that has run out
    // stays null while the other goes on.
    for (int step = 0; step < kReach && !heir && (before || after); ++step) {
        if (before && before->holdsObject(object))
            heir = before;
        else if (after && after->holdsObject(object))
            heir = after;
        before = before ? before->previousVideoComposer() : nullptr;
        after = after ? after->nextVideoComposer() : nullptr;
    }
    // Without an heir the delegate is emptied, so the photo no longer reports its crops to a
    // composer that does not hold it.
    image->setDelegate(heir ? heir->selfAsDelegate() : std::weak_ptr<GFImageDelegate>());
}

void GFVideoComposer::imageDidCroped(GFImage& image)
{
    {
        std::lock_guard lock(composerMutex_);
        if (renderer()) {
            int64_t index = -1;
            {
                std::lock_guard listLock(listMutex_);
                // Searched by address, as the callback gives the image and not its position. An
                // image that has left the list ends the whole call, neighbours included.
                for (size_t i = 0; i < objects_.size(); ++i) {
                    if (objects_[i].get() == &image) {
                        index = static_cast<int64_t>(i);
                        break;
                    }
                }
            }
            if (index < 0)
                return;
            performOnRenderThread([this, index] { updateReplace(index); }, false);
        }
    }
    if (lastObject().get() == &image) {
        if (const auto next = nextVideoComposer(); next && connectToVideoComposer(*next)) {
            next->performUpdateFirstImage(false);
            // A composer with one photo has the same object as first and last, so the composer
            // beyond it may show it too. In a row of transition, motion, transition on one photo,
            // a new crop reported to the first transition has to reach the second.
            if (next->needImageCount() == 1) {
                if (const auto nextNext = next->nextVideoComposer();
                    nextNext && next->connectToVideoComposer(*nextNext))
                    nextNext->performUpdateFirstImage(false);
            }
        }
    }
    // The same in the other direction, for composers that end on this photo.
    if (firstObject().get() == &image) {
        if (const auto previous = previousVideoComposer(); previous && previous->connectToVideoComposer(*this)) {
            previous->performUpdateLastImage(false);
            if (previous->needImageCount() == 1) {
                if (const auto before = previous->previousVideoComposer();
                    before && before->connectToVideoComposer(*previous))
                    before->performUpdateLastImage(false);
            }
        }
    }
}

void GFVideoComposer::observeValue(const QString& key, mv::Observable&, const mv::Change& change)
{
    // Each branch stores the new value first and queues renderer work second, so queued work reads
    // the current value and an unloaded composer picks it up when it loads.
    if (key == QLatin1String("images")) {
        mv::dispatchListChange(
            change, [this](int64_t i) { insertObjectAtIndex(i); }, [this](int64_t i) { removeObjectAtIndex(i); },
            [this](int64_t i) { replaceObjectAtIndex(i); });
    } else if (key == QLatin1String("trackStart")) {
        if (const auto value = mv::newValueOf<double>(change))
            setTrackStart(*value);
    } else if (key == QLatin1String("duration")) {
        if (const auto value = mv::newValueOf<double>(change))
            setDuration(*value);
    } else if (key == QLatin1String("quartzName")) {
        const QString name = mv::newValueOf<QString>(change).value_or(QString());
        setQuartzName(name);
        // Must precede the reload, which compares this count with needImageCount() to decide
        // whether pictures have to be lent.
        if (auto* source = datasource())
            setActualNeedImageCount(source->actualNeedImageCountOfTransition(name));
        if (renderer()) {
            // The reload runs on the render thread; frames drawn before it show the old effect.
            // The neighbours that frame their shared photo after this one follow it.
            performOnRenderThread(
                [this] {
                    // Unloading and loading form one job on the render thread, so no other job
                    // there can run between them and find the composer without a renderer.
                    destroyData();
                    prepareData();
                    // An effect with one photo may have changed between motion and still, which
                    // decides the crop its neighbours use for the shared photo, so both load it
                    // again.
                    if (needImageCount() == 1) {
                        if (const auto next = nextVideoComposer())
                            next->performUpdateFirstImage(false);
                        if (const auto previous = previousVideoComposer())
                            previous->performUpdateLastImage(false);
                    }
                    if (actualNeedImageCount() > needImageCount())
                        updateTemplateImage();
                },
                false);
        } else if (actualNeedImageCount() > needImageCount()) {
            updateTemplateImage();
        }
    } else if (key == QLatin1String("beginPosition")) {
        setBeginPosition(rectOf(change));
        if (renderer())
            performOnRenderThread([this] { framingSetting(); }, false);
        // The previous composer ends on this begin rectangle, so its last photo is cropped again.
        if (const auto previous = previousVideoComposer())
            previous->performUpdateLastImage(false);
    } else if (key == QLatin1String("endPosition")) {
        setEndPosition(rectOf(change));
        if (renderer())
            performOnRenderThread([this] { framingSetting(); }, false);
        // The next composer starts from this end rectangle, so its first photo is cropped again.
        if (const auto next = nextVideoComposer())
            next->performUpdateFirstImage(false);
    } else if (key == QLatin1String("interpolation")) {
        const auto value = static_cast<int32_t>(mv::newValueOf<qint64>(change).value_or(0));
        setInterpolation(value);
        setRendererValueLater(static_cast<float>(value), InputParamInterpolation);
    } else if (key == QLatin1String("realTrackStart")) {
        if (const auto value = mv::newValueOf<double>(change))
            setRealTrackStart(*value);
    } else if (key == QLatin1String("trimStart")) {
        if (const auto value = mv::newValueOf<double>(change))
            setTrimStart(*value);
        performOnRenderThread(
            [this] {
                // Shows the movie at its new start, paused. trimStart() is read when the job runs,
                // so several quick changes end on the latest value. The snapshot is dropped
                // because no neighbour asked for it.
                seeking(trimStart(), false);
                setSeekSnapshotImage({});
            },
            false);
    } else if (key == QLatin1String("trimStop")) {
        if (const auto value = mv::newValueOf<double>(change))
            setTrimStop(*value);
    } else if (key == QLatin1String("subtitleIndex")) {
        // A missing value counts as -1, which subtitleInputValue turns into mv::kNotFound.
        setSubtitleIndex(mv::newValueOf<qint64>(change).value_or(-1));
        setRendererValueLater(subtitleInputValue(subtitleIndex()), InputParamMovieSubtitleIndex);
    } else if (key == QLatin1String("pluginSubtitle")) {
        setPluginSubtitle(mv::newValueOf<QString>(change).value_or(QString()));
        setRendererValueLater(pluginSubtitle(), InputParamMoviePluginSubtitle);
    } else if (key == QLatin1String("rotation")) {
        setRotation(static_cast<float>(mv::newValueOf<int>(change).value_or(0)));
        setRendererValueLater(rotation(), InputParamMovieRotation);
    }
}

void GFVideoComposer::setRendererValueLater(const QVariant& value, const QString& key)
{
    if (!renderer())
        return;
    // The renderer's lock is held through a whole frame: the value is set on the render thread.
    performOnRenderThread(
        [this, value, key] {
            // The renderer is fetched again inside the job, since a reload may have replaced or
            // dropped it after queuing. Value and key are captured by copy because the caller's
            // references are gone by then.
            if (const auto renderer = this->renderer(); renderer && renderer->hasInputKey(key)) {
                std::lock_guard lock(renderer->lock());
                renderer->setValue(value, key);
            }
        },
        false);
}
