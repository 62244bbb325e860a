#pragma once
// What a composer needs of a composition renderer: inputs by key, a frame for a time and the
// frame's pixels. The engine's renderer stands behind it in the program (GFCompositionRenderer);
// tests put a recording renderer in its place.
//
// lock() is the renderer object's own lock: a composer holds it around a group of inputs that
// belong together and around a frame, so that no frame sees half of a group. It comes before the
// process-wide renderer lock.

#include <QImage>
#include <QString>
#include <QVariant>
#include <memory>
#include <mutex>

class GFRenderer {
public:
    GFRenderer() = default;
    virtual ~GFRenderer() = default;
    GFRenderer(const GFRenderer&) = delete;
    GFRenderer& operator=(const GFRenderer&) = delete;

    virtual bool hasInputKey(const QString& key) const = 0;
    // Sets a declared input; a null value clears it. Answers whether the value was taken.
    virtual bool setValue(const QVariant& value, const QString& forInputKey) = 0;
    virtual QVariant valueForInputKey(const QString& key) const = 0;
    // Draws the frame at `timeSeconds`; false when nothing was drawn.
    virtual bool renderAtTime(double timeSeconds) = 0;
    // Readies a frame at `timeSeconds` without drawing it where frames are read: the inputs set so
    // far reach the driver, the programs are compiled and the patches run (a movie opens at that
    // time). Answers whether that worked.
    virtual bool prepareToRender(double timeSeconds) = 0;
    virtual QImage snapshotImage() = 0;

    void clearValue(const QString& forInputKey) { setValue(QVariant(), forInputKey); }
    std::recursive_mutex& lock() const { return lock_; }

private:
    mutable std::recursive_mutex lock_;
};

using GFRendererPtr = std::shared_ptr<GFRenderer>;
