#include "StallProbe.h"

StallProbe::StallProbe()
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kPeriodMs);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

void StallProbe::start()
{
    clock_.start();
    lastNs_ = clock_.nsecsElapsed();
    timer_.start();
}

void StallProbe::stop()
{
    timer_.stop();
}

void StallProbe::tick()
{
    const qint64 now = clock_.nsecsElapsed();
    record_.addGap(static_cast<double>(now - lastNs_) / 1e6);
    lastNs_ = now;
}
