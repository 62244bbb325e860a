#pragma once
// The duration panel: a small window in which the user types the duration, in seconds, of one
// effect object of the video track or of one title of a title track. The timeline controller
// makes it once and opens it for the item whose duration is to be set.
//
// The field keeps a positive value: text that does not start with a positive number brings the
// last one back at once. The typed value goes straight into the model when editing ends and once
// more when the panel stops being the active window, which also closes it. No undo step is
// registered. The panel writes to the index it was opened with, and writes nothing when that
// index no longer lies inside its track. Main thread only.

#include "TimelineViewController.h"

#include <KDTitleTrack.h>
#include <KDVideoTrack.h>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;

class TLSettingWindowController final : public QWidget, public TimelineDurationPanel {
public:
    // Told after each write that changed a duration (the document is edited).
    using Written = std::function<void()>;

    // A new panel, its window loaded.
    static std::unique_ptr<TLSettingWindowController> windowController(Written written = {});
    explicit TLSettingWindowController(Written written = {});
    ~TLSettingWindowController() override;
    TLSettingWindowController(const TLSettingWindowController&) = delete;
    TLSettingWindowController& operator=(const TLSettingWindowController&) = delete;

    // ---- rules ----
    // The leading decimal number of a text, as typed: leading blanks skipped, an optional sign,
    // digits with a dot as the decimal point, an optional exponent. Read the same under every
    // locale (the panel shows durations with a dot). 0 when the text starts with no number;
    // plus or minus infinity when the number is beyond the range of a double.
    static double doubleValue(const QString& text);
    // Whether a value read from the field may become a duration.
    static bool isDuration(double seconds);

    // ---- fields ----
    QLineEdit* textFiled() const { return textFiled_; }
    QLabel* lanTextFiled() const { return lanTextFiled_; }
    std::shared_ptr<KDTitleTrack> titleTrack() const { return titleTrack_.lock(); }
    void setTitleTrack(const std::shared_ptr<KDTitleTrack>& track) { titleTrack_ = track; }
    KDVideoTrackPtr videoTrack() const { return videoTrack_.lock(); }
    void setVideoTrack(const KDVideoTrackPtr& track) { videoTrack_ = track; }
    int64_t index() const { return index_; }
    void setIndex(int64_t index) { index_ = index; }
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }

    // The opener's sequence: the tracks and index, the window shown as the active one, then the
    // field's text and the duration.
    void showDuration(const KDVideoTrackPtr& videoTrack, const std::shared_ptr<KDTitleTrack>& titleTrack,
        int64_t index, const QString& durationText, double duration) override;

    // ---- the field's and the window's reports ----
    void controlTextDidChange();
    void controlTextDidEndEditing();
    void windowDidResignKey();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void windowDidLoad();
    // Writes the field's value when it is a duration.
    void writeField();
    void write(double seconds);

    Written written_;
    QLineEdit* textFiled_ = nullptr;
    QLabel* lanTextFiled_ = nullptr;
    // Not kept alive by the panel: a track gone is written to no more.
    std::weak_ptr<KDTitleTrack> titleTrack_;
    std::weak_ptr<KDVideoTrack> videoTrack_;
    int64_t index_ = 0;
    double duration_ = 0;
};
