#pragma once
// The trim editors' display of the play-head's time: hours, minutes and seconds in one field
// ("0:01:05:") and the hundredths in a second ("40"), over the "ME_Time_BK.png" background.
// Values above the largest accepted one are ignored, so the display keeps what it showed.

#include <QString>
#include <QWidget>

#include <cstdint>

class QLabel;

// The two texts of a time in hundredths of a second.
struct TimeViewText {
    QString time;
    QString microTime;
    bool operator==(const TimeViewText&) const = default;
};

class KDTimeView : public QWidget {
    Q_OBJECT
public:
    explicit KDTimeView(QWidget* parent = nullptr);

    // Splits hundredths of a second into "h:mm:ss:" and "hh".
    static TimeViewText textFromTimeValue(uint64_t hundredths);

    uint64_t timeValue() const { return timeValue_; }
    // Ignored above `maxTimeValue`; otherwise stored and shown.
    void setTimeValue(uint64_t hundredths);
    uint64_t maxTimeValue() const { return maxTimeValue_; }
    void setMaxTimeValue(uint64_t hundredths) { maxTimeValue_ = hundredths; }
    // Writes the value into the two fields.
    void stringFromTimeValue();

    QLabel* timeText() const { return timeText_; }
    QLabel* microTimeText() const { return microTimeText_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* timeText_;
    QLabel* microTimeText_;
    uint64_t timeValue_ = 0;
    uint64_t maxTimeValue_ = 0;
};
