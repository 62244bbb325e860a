#pragma once
// The clip view of one sound clip: its skin, the waveform of the used part of its file (or an
// icon), its length and file name, and the used part's start and stop times.

#include "TLMediaView.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QMenu;
class QToolButton;
class QWidget;

class TLMusicView : public TLMediaView {
public:
    TLMusicView();
    ~TLMusicView() override;

    // A translucent copy for a trim: frame, used part, skins and samples; not the path.
    static std::unique_ptr<TLMusicView> copyMusicView(const TLMusicView& source);

    QString musicPath() const { return musicPath_; }
    void setMusicPath(const QString& path) { musicPath_ = path; }
    // The used part of the file, in seconds.
    double mediaStart() const { return mediaStart_; }
    void setMediaStart(double seconds) { mediaStart_ = seconds; }
    double mediaStop() const { return mediaStop_; }
    void setMediaStop(double seconds) { mediaStop_ = seconds; }

    // The file's waveform, one value 0..255 per sample.
    void copyWaveValue(const int32_t* values, int32_t count);
    const std::vector<int32_t>& waveValue() const { return waveValue_; }
    int32_t countOfRandomValue() const { return static_cast<int32_t>(waveValue_.size()); }

    QString startTimeString() const override;
    QString endTimeString() const override;
    // "<length> - <file name>".
    QString subTitleString() const override;

    QImage backgroundImage() override;
    QImage settingImage() const override;
    // The waveform's or icon's place: the skin at its selected height, less its shadow, inset by
    // the foreground offsets (an icon shorter than that: a strip of its height, centred).
    QRectF foregroundRect() override;
    // With the setting control on, the icon gives way to it while the clip is selected.
    bool needShowForground() const override;
    // The base's text strip inset by the foreground offset, placed below the origin by the text
    // offset when there is one, and no wider than the text without the start time.
    QRectF titleRect() override;
    // The delegate's own pop-up, when it gives one, sits 10 in from the clip's top-left corner
    // (root coordinates); else the base's place.
    QRectF settingButtonRect() override;

    // ---- commands ----
    // Selecting shows the setting control (the delegate's pop-up or the clip's own trim menu)
    // where the settings ask for one; deselecting hides it.
    void setIsSelected(bool selected) override;
    bool settingButtonVisible() const;
    QStringList settingMenuTitles() const;
    // Asks the delegate to edit (trim) the clip.
    void settingButtonClick();
    void popupButtonClick(const QString& title);
    // A double click edits the clip, except while the preview runs.
    void mouseDoubleClick();
    // The context menu; none when pop-up menus are off.
    std::unique_ptr<QMenu> menuForEvent() const;

    // A trim copy hides the clip's texts and icon while it runs; they come back after.
    void beginDragged();
    void endDragged();

    // "soundStart" and "soundStop" of the model clip move the used part.
    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;

protected:
    void drawForeground(YUpPainter& painter) override;

private:
    QString musicPath_;
    double mediaStart_ = 0.0;
    double mediaStop_ = 0.0;
    std::vector<int32_t> waveValue_;
    QPointer<QToolButton> settingButton_;
    QPointer<QWidget> customPopUpButton_;
    bool customPopUpAsked_ = false;

    void drawWaveform(YUpPainter& painter);
};
