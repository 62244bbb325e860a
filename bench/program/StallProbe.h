#pragma once
// A timer on the main thread that ticks every millisecond for as long as it runs; the gaps
// between its ticks go into a StallRecord, each under the step of the run named last.

#include "StallRecord.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class StallProbe final : public QObject {
public:
    static constexpr int kPeriodMs = 1;

    StallProbe();

    void start();
    void stop();
    void beginStep(const QString& name) { record_.beginStep(name); }
    const StallRecord& record() const { return record_; }

private:
    void tick();

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    StallRecord record_ {kPeriodMs};
};
