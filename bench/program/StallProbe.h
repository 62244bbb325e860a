#pragma once
// A timer on the main thread that ticks every millisecond for as long as it runs; the gaps
// between its ticks go into a StallRecord, each under the step of the run named last. An
// application event filter notes when each event's handling starts: a long gap is put down to
// the event that ran longest without another starting (its type and its receiver's class).

#include "StallRecord.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>

class StallProbe final : public QObject {
public:
    static constexpr int kPeriodMs = 1;
    // Gaps longer than this are given their cause.
    static constexpr double kNamedGapMs = 50;

    StallProbe();
    ~StallProbe() override;

    void start();
    void stop();
    void beginStep(const QString& name) { record_.beginStep(name); }
    const StallRecord& record() const { return record_; }

    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    void tick();

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    StallRecord record_ {kPeriodMs};

    // The event being handled and the longest stretch since the last tick.
    qint64 eventStartNs_ = 0;
    QEvent::Type eventType_ = QEvent::None;
    const char* eventReceiver_ = "";
    qint64 longestStretchNs_ = 0;
    QEvent::Type longestType_ = QEvent::None;
    const char* longestReceiver_ = "";
};
