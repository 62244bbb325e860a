#pragma once
// The preferences window: the defaults that new project content takes (durations of photos,
// transitions and titles, sound fades, the effect option, automatic crop, the default title
// font and colour, the movie-subtitle font and colour, the subtitle-file options). One tab per
// media type; the last selected tab is remembered.
//
// The values are read from their stores when the window loads and written back when it closes;
// only the movie-subtitle font and colour reach the codec library's settings at once. Main
// thread only.

#include "PreferenceSettings.h"

#include <QPointer>
#include <QWidget>
#include <array>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QColorDialog;
class QDoubleSpinBox;
class QFontDialog;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class PreferenceColorWell;

class PreferencesWindowController : public QWidget {
    Q_OBJECT

public:
    // A new controller with its window loaded, a window of its own above `parent`, which owns it.
    static PreferencesWindowController* windowController(QWidget* parent);
    explicit PreferencesWindowController(QWidget* parent = nullptr);
    ~PreferencesWindowController() override;

    // Closes the window, which writes the values back.
    void closePreferences();
    // Selects the tab of that media-type identifier; nothing for one no tab carries.
    void selectTabViewItemWithIdentifier(const QString& identifier);
    // Opens the font chooser on the movie-subtitle font in the movie tab, on the title font in
    // any other. Each font chosen in it takes effect at once; its OK keeps the last one, its
    // Cancel (and its window's close button) puts back the font it opened on.
    void showFontPannel();
    // A font or colour chosen: in the movie tab it is the movie subtitles' and reaches the codec
    // library's settings at once; in any other it is the titles', written when the window closes.
    void changeFont(const QFont& font);
    void changeColor(const QColor& colour);
    // Opens the colour chooser on the colour of a well; its choices go to changeColor(), and
    // its Cancel puts back the colour it opened on.
    void showColorPanel(const QColor& initial);

    // The identifier of the selected tab; empty when none is.
    QString selectedTabIdentifier() const;
    const PreferenceValues& values() const { return values_; }

    // ---- outlets ----
    QTabWidget* tabView() const { return tabView_; }
    QButtonGroup* effectOption() const { return effectOption_; }
    QRadioButton* effectCell(int row) const { return effectCells_.at(static_cast<size_t>(row)); }
    QButtonGroup* imageOption() const { return imageOption_; }
    QRadioButton* fitCell() const { return fitCell_; }
    QRadioButton* autoCutCell() const { return autoCutCell_; }
    PreferenceColorWell* colorWell() const { return colorWell_; }
    PreferenceColorWell* movieColorWell() const { return movieColorWell_; }
    QLabel* tfFontName() const { return tfFontName_; }
    QLabel* tfFontSize() const { return tfFontSize_; }
    QLabel* tfMovieFontName() const { return tfMovieFontName_; }
    QLabel* tfMovieFontSize() const { return tfMovieFontSize_; }
    QDoubleSpinBox* imageDurationField() const { return imageDurationField_; }
    QDoubleSpinBox* transDurationField() const { return transDurationField_; }
    QDoubleSpinBox* titleDurationField() const { return titleDurationField_; }
    QDoubleSpinBox* fadeInDurationField() const { return fadeInDurationField_; }
    QDoubleSpinBox* fadeOutDurationField() const { return fadeOutDurationField_; }
    QCheckBox* btSoundFade() const { return btSoundFade_; }
    QRadioButton* btUseCustomFont() const { return btUseCustomFont_; }
    QRadioButton* btUseBuildIn() const { return btUseBuildIn_; }
    QCheckBox* btAutoCheck() const { return btAutoCheck_; }
    QCheckBox* btPreferSrt() const { return btPreferSrt_; }
    QPushButton* btnSubtitleChange() const { return btnSubtitleChange_; }
    QPushButton* btnMovieChange() const { return btnMovieChange_; }
    QPushButton* closeButton() const { return closeButton_; }
    QFontDialog* fontPanel() const;
    QColorDialog* colorPanel() const;

protected:
    // Builds the controls and sets their texts (the interface file's part).
    void awakeFromNib();
    // Fills the controls from the stores and selects the remembered tab.
    virtual void windowDidLoad();
    // Writes every value back.
    void windowWillClose();
    void initLanguage();
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The tab page at an index, and its identifier.
    QWidget* tabPage(int index) const;
    static QString identifierOf(const QWidget* page);
    static void setIdentifier(QWidget* page, const QString& identifier);

private:
    void buildImageTab(QWidget* page);
    void buildMovieTab(QWidget* page);
    void buildAudioTab(QWidget* page);
    void buildEffectTab(QWidget* page);
    void buildTitleTab(QWidget* page);
    void connectValues();
    bool inMovieTab() const;
    void applyFont(const QFont& font, bool movie);
    void applyColor(const QColor& colour, bool movie);
    // What a chooser's Cancel puts back.
    struct FontAtOpening {
        bool movie = false;
        QString name;
        double points = 0;
        QString nameText;
        QString sizeText;
    };
    struct ColorAtOpening {
        bool movie = false;
        QColor movieColor;
        mv::Rgba titleColor;
    };
    void revertFont();
    void revertColor();

    PreferenceValues values_;
    bool loaded_ = false;
    bool closed_ = false;

    QTabWidget* tabView_ = nullptr;
    QButtonGroup* effectOption_ = nullptr;
    std::array<QRadioButton*, 8> effectCells_ {};
    QButtonGroup* imageOption_ = nullptr;
    QRadioButton* fitCell_ = nullptr;
    QRadioButton* autoCutCell_ = nullptr;
    PreferenceColorWell* colorWell_ = nullptr;
    PreferenceColorWell* movieColorWell_ = nullptr;
    QLabel* tfFontName_ = nullptr;
    QLabel* tfFontSize_ = nullptr;
    QLabel* tfMovieFontName_ = nullptr;
    QLabel* tfMovieFontSize_ = nullptr;
    QDoubleSpinBox* imageDurationField_ = nullptr;
    QDoubleSpinBox* transDurationField_ = nullptr;
    QDoubleSpinBox* titleDurationField_ = nullptr;
    QDoubleSpinBox* fadeInDurationField_ = nullptr;
    QDoubleSpinBox* fadeOutDurationField_ = nullptr;
    QCheckBox* btSoundFade_ = nullptr;
    QRadioButton* btUseCustomFont_ = nullptr;
    QRadioButton* btUseBuildIn_ = nullptr;
    QCheckBox* btAutoCheck_ = nullptr;
    QCheckBox* btPreferSrt_ = nullptr;
    QPushButton* btnSubtitleChange_ = nullptr;
    QPushButton* btnMovieChange_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    // Label outlets.
    QLabel* tfImageAdjustment_ = nullptr;
    QLabel* tfImageDuration_ = nullptr;
    QLabel* tfFadeInDuration_ = nullptr;
    QLabel* tfFadeOutDuration_ = nullptr;
    QLabel* tfTransDuration_ = nullptr;
    QLabel* tfTitleDuration_ = nullptr;
    QLabel* tfFontColor_ = nullptr;
    QLabel* tfMovieFontColor_ = nullptr;
    QLabel* tfMovieSubtitle_ = nullptr;
    QLabel* tfEffectOption_ = nullptr;
    QPointer<QFontDialog> fontPanel_;
    QPointer<QColorDialog> colorPanel_;
    FontAtOpening fontAtOpening_;
    ColorAtOpening colorAtOpening_;
};
