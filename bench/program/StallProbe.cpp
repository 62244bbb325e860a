/*
 * Times how long the main thread goes between timer ticks and hands each gap to the record, with
 * the event to blame for long ones. The application filter closes one event's stretch when the
 * next event arrives, so the timer's own event closes the last stretch before tick() reads the
 * longest.
 */
#include "StallProbe.h"

#include <QCoreApplication>
#include <QMetaEnum>

StallProbe::StallProbe()
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kPeriodMs);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

StallProbe::~StallProbe()
{
    stop();
}

void StallProbe::start()
{
    clock_.start();
    lastNs_ = eventStartNs_ = clock_.nsecsElapsed();
    longestStretchNs_ = 0;
    QCoreApplication::instance()->installEventFilter(this);
    timer_.start();
}

void StallProbe::stop()
{
    timer_.stop();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool StallProbe::eventFilter(QObject* receiver, QEvent* event)
{
    if (clock_.isValid()) {
        const qint64 now = clock_.nsecsElapsed();
        // A stretch runs from one event's arrival to the next, so it also covers any idle wait in
        // between.
        if (now - eventStartNs_ > longestStretchNs_) {
            longestStretchNs_ = now - eventStartNs_;
            longestType_ = eventType_;
            longestReceiver_ = eventReceiver_;
        }
        eventStartNs_ = now;
        eventType_ = event->type();
        eventReceiver_ = receiver->metaObject()->className();
    }
    // False lets the event go on to its receiver; the filter just watches.
    return false;
}

void StallProbe::tick()
{
    const qint64 now = clock_.nsecsElapsed();
    const double gapMs = static_cast<double>(now - lastNs_) / 1e6;
    QString cause;
    if (gapMs > kNamedGapMs) {
        const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(longestType_);
        cause = QStringLiteral("%1 to %2")
                    .arg(type ? QString::fromLatin1(type) : QString::number(longestType_),
                         QString::fromLatin1(longestReceiver_));
    }
    record_.addGap(gapMs, cause);
    lastNs_ = now;
    // Each gap is judged by its own stretches, so the search for the longest begins anew.
    longestStretchNs_ = 0;
}
