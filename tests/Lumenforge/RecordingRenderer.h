#pragma once
// A composer's renderer that records what it is given: the values of its declared inputs, the
// order in which inputs were set, and the times it rendered. Its snapshot carries the time of the
// last frame as the image text "time". It also notes any input set while a frame is drawn.

#include <GFRenderer.h>
#include <QHash>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

class RecordingRenderer final : public GFRenderer {
public:
    explicit RecordingRenderer(QStringList keys, std::chrono::microseconds frameTime = {})
        : keys_(std::move(keys))
        , frameTime_(frameTime)
    {
    }

    bool hasInputKey(const QString& key) const override { return keys_.contains(key); }

    bool setValue(const QVariant& value, const QString& key) override
    {
        if (drawing_)
            ++overlaps;
        std::lock_guard lock(mutex_);
        if (!keys_.contains(key))
            return false;
        setKeys_.append(key);
        if (value.isNull())
            values_.remove(key);
        else
            values_.insert(key, value);
        return true;
    }

    QVariant valueForInputKey(const QString& key) const override
    {
        std::lock_guard lock(mutex_);
        return values_.value(key);
    }

    bool renderAtTime(double timeSeconds) override
    {
        drawing_ = true;
        if (frameTime_.count() > 0)
            std::this_thread::sleep_for(frameTime_);
        drawing_ = false;
        std::lock_guard lock(mutex_);
        times_.push_back(timeSeconds);
        return true;
    }

    bool prepareToRender(double timeSeconds) override
    {
        ++preparations;
        std::lock_guard lock(mutex_);
        preparedTimes_.push_back(timeSeconds);
        return true;
    }

    QImage snapshotImage() override
    {
        QImage frame(4, 4, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::gray);
        std::lock_guard lock(mutex_);
        frame.setText(QStringLiteral("time"), times_.empty() ? QString() : QString::number(times_.back()));
        return frame;
    }

    std::vector<double> renderTimes() const
    {
        std::lock_guard lock(mutex_);
        return times_;
    }
    // The times frames were readied at without being drawn.
    std::vector<double> preparedTimes() const
    {
        std::lock_guard lock(mutex_);
        return preparedTimes_;
    }
    QStringList setKeys() const
    {
        std::lock_guard lock(mutex_);
        return setKeys_;
    }
    bool holds(const QString& key) const { return !valueForInputKey(key).isNull(); }
    QImage image(const QString& key) const { return valueForInputKey(key).value<QImage>(); }

    std::atomic<int> overlaps { 0 };
    std::atomic<int> preparations { 0 };

private:
    const QStringList keys_;
    const std::chrono::microseconds frameTime_;
    mutable std::mutex mutex_;
    QHash<QString, QVariant> values_;
    QStringList setKeys_;
    std::vector<double> times_;
    std::vector<double> preparedTimes_;
    std::atomic<bool> drawing_ { false };
};
