/*
 * Decodes photos one at a time on a worker thread. load puts a request in a single slot under the
 * mutex and wakes run, which empties the slot, decodes without the lock and calls deliver_.
 */
#include "KenBurnsPhotoLoader.h"

#include <QImageIOHandler>
#include <QImageReader>

KenBurnsPhotoLoader::KenBurnsPhotoLoader(Delivery deliver)
    : deliver_(std::move(deliver))
    , thread_([this](std::stop_token stop) { run(stop); })
{
}

// A delivery past the stop check still runs while the thread is joined, so whatever deliver_ uses
// must outlive this object.
KenBurnsPhotoLoader::~KenBurnsPhotoLoader()
{
    thread_.request_stop();
    wake_.notify_all();
}

void KenBurnsPhotoLoader::load(const QString& path, QSize maxSize, uint64_t request)
{
    {
        std::lock_guard lock(mutex_);
        pending_ = Request { path, maxSize, request };
    }
    wake_.notify_all();
}

void KenBurnsPhotoLoader::run(std::stop_token stop)
{
    while (true) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [this] { return pending_.has_value(); }))
                return;
            request = std::move(*pending_);
            // Moving the value out leaves the optional engaged; without the reset the loop would
            // take the same slot again.
            pending_.reset();
        }
        QImageReader reader(request.path);
        reader.setAutoTransform(true);
        // Decoded at the size it is needed (a JPEG decodes much faster so), before its turn.
        const QSize stored = reader.size();
        QSize bound = request.maxSize;
        // size() describes the stored pixels before rotation, so a quarter turn needs the bound
        // swapped to match.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            bound.transpose();
        if (stored.isValid() && bound.isValid() && (stored.width() > bound.width() || stored.height() > bound.height()))
            reader.setScaledSize(stored.scaled(bound, Qt::KeepAspectRatio));
        QImage picture = reader.read();
        // Catches pictures not reduced while reading; rotation is already applied, so the
        // unswapped maxSize is right.
        if (!picture.isNull() && request.maxSize.isValid()
            && (picture.width() > request.maxSize.width() || picture.height() > request.maxSize.height()))
            picture = picture.scaled(request.maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (stop.stop_requested())
            return;
        deliver_(request.number, std::move(picture));
    }
}
