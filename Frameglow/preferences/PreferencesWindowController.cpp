/*
 * Builds a tabbed dialog of default settings and keeps one PreferenceValues, values_, in step with
 * its controls. The constructor only builds the controls; windowDidLoad() must follow, since it
 * reads the stores, fills the controls and only then connects them to values_. The font and colour
 * choosers report into values_ while they are open, and their Cancel restores a snapshot taken
 * when they were opened. Closing runs closeEvent() and then windowWillClose(), which hands values_
 * to PreferenceSettings::write() once per showing.
 */
#include "PreferencesWindowController.h"

#include "PreferenceColorWell.h"

#include <CodaraConfig.h>
#include <EditorPlacement.h>
#include <Localization.h>
#include <OVQMediaType.h>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The dynamic property that ties a tab page to its media type; setIdentifier() and identifierOf()
// must use the same key.
constexpr char kIdentifierProperty[] = "mediaTypeIdentifier";
constexpr double kLongestDefaultSeconds = 3600.0;
// Keeps the duration fields above zero, because write() skips a duration that is not positive. The
// fade fields start at 0 instead.
constexpr double kShortestDefaultSeconds = 0.1;
constexpr double kLongestFadeSeconds = 60.0;

QString text(const char* key)
{
    return mv::localizedString(QLatin1String(key));
}

// The range and the two decimals limit what the field shows: with a minimum of 0.1, a value of
// 0.05 appears as 0.10 and 3.333 appears as 3.33. Loading therefore has to fill the fields before
// their signals are connected.
QDoubleSpinBox* secondsField(QWidget* parent, double minimum, double maximum)
{
    auto* field = new QDoubleSpinBox(parent);
    field->setRange(minimum, maximum);
    field->setDecimals(2);
    field->setSingleStep(0.5);
    field->setSuffix(QStringLiteral(" s"));
    // valueChanged comes with every keystroke that gives a valid number, so a duration still being
    // typed is already in values_ when the window closes.
    field->setKeyboardTracking(true);
    field->setMaximumWidth(110);
    return field;
}

// QFont accepts only a positive point size, so a size of 0 or less leaves the font at its default
// size.
QFont fontOf(const QString& name, double points)
{
    QFont font(name);
    if (points > 0)
        font.setPointSizeF(points);
    return font;
}

// A tab's rows: its labels and their controls a clear gap apart.
QGridLayout* tabGrid(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(12);
    return grid;
}

// The three rows of a font from `row` on: its family with the Change button, its size, and its
// colour with the colour well.
void addFontRows(QGridLayout* grid, int row, QLabel* family, QPushButton* change, QLabel* size, QLabel* colour,
                 QWidget* well)
{
    // The family and size labels span columns 0 and 1, which leaves column 2 to the button. The
    // three rows used are row to row + 2, so the caller's next free row is row + 3.
    grid->addWidget(family, row, 0, 1, 2);
    grid->addWidget(change, row, 2);
    grid->addWidget(size, row + 1, 0, 1, 2);
    grid->addWidget(colour, row + 2, 0);
    grid->addWidget(well, row + 2, 1, Qt::AlignLeft);
}

} // namespace

// windowDidLoad() is virtual and so is called here, once construction is complete, and not from
// the constructor, where an override would not be reached. The window deletes itself after
// closing, so a caller must not keep the plain pointer beyond that. Showing it is left to the
// caller.
PreferencesWindowController* PreferencesWindowController::windowController(QWidget* parent)
{
    auto* controller = new PreferencesWindowController(parent);
    controller->setAttribute(Qt::WA_DeleteOnClose);
    controller->windowDidLoad();
    return controller;
}

// Qt::Dialog makes this a window of its own even with a parent. Until windowDidLoad() has run,
// loaded_ is false and closing writes nothing.
PreferencesWindowController::PreferencesWindowController(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
{
    awakeFromNib();
}

// Destroying the window without closing it writes nothing back, because the write hangs on
// closeEvent().
PreferencesWindowController::~PreferencesWindowController() = default;

// Null until showFontPannel() first runs. It is defined here because QPointer has to cast from
// QObject to the dialog, which needs the full type that the header only declares.
QFontDialog* PreferencesWindowController::fontPanel() const
{
    return fontPanel_;
}

// Null until showColorPanel() first runs; defined here for the same reason as fontPanel().
QColorDialog* PreferencesWindowController::colorPanel() const
{
    return colorPanel_;
}

// The order matters: the pages must exist before tabPage() can find them, and every control must
// exist before initLanguage() sets its text.
void PreferencesWindowController::awakeFromNib()
{
    setObjectName(QStringLiteral("PreferencesWindowController"));
    auto* layout = new QVBoxLayout(this);
    tabView_ = new QTabWidget(this);
    layout->addWidget(tabView_);
    const QStringList identifiers = PreferenceSettings::tabIdentifiers();
    for (const QString& identifier : identifiers) {
        auto* page = new QWidget(tabView_);
        setIdentifier(page, identifier);
        tabView_->addTab(page, identifier);
    }
    // These indexes rely on the order of tabIdentifiers(): image, movie, audio, effect, title. A
    // change of order there has to be matched here, or the controls land on a page with another
    // identifier.
    buildImageTab(tabPage(0));
    buildMovieTab(tabPage(1));
    buildAudioTab(tabPage(2));
    buildEffectTab(tabPage(3));
    buildTitleTab(tabPage(4));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    closeButton_ = new QPushButton(this);
    // Return in the window then presses Close, which also saves.
    closeButton_->setDefault(true);
    buttons->addWidget(closeButton_);
    layout->addLayout(buttons);
    connect(closeButton_, &QPushButton::clicked, this, &PreferencesWindowController::closePreferences);

    setWindowTitle(text("Lan_Preferences..."));
    initLanguage();
}

void PreferencesWindowController::buildImageTab(QWidget* page)
{
    auto* grid = tabGrid(page);
    tfImageDuration_ = new QLabel(page);
    imageDurationField_ = secondsField(page, kShortestDefaultSeconds, kLongestDefaultSeconds);
    grid->addWidget(tfImageDuration_, 0, 0);
    grid->addWidget(imageDurationField_, 0, 1, Qt::AlignLeft);
    tfImageAdjustment_ = new QLabel(page);
    grid->addWidget(tfImageAdjustment_, 1, 0, Qt::AlignTop);
    imageOption_ = new QButtonGroup(page);
    fitCell_ = new QRadioButton(page);
    autoCutCell_ = new QRadioButton(page);
    // The button ids are the values of imageOptionRow, 0 for fit and 1 for automatic crop, so
    // idToggled can be stored without translation.
    imageOption_->addButton(fitCell_, 0);
    imageOption_->addButton(autoCutCell_, 1);
    grid->addWidget(fitCell_, 1, 1);
    grid->addWidget(autoCutCell_, 2, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
}

void PreferencesWindowController::buildMovieTab(QWidget* page)
{
    auto* grid = tabGrid(page);
    tfMovieSubtitle_ = new QLabel(page);
    grid->addWidget(tfMovieSubtitle_, 0, 0, 1, 3);
    tfMovieFontName_ = new QLabel(page);
    tfMovieFontSize_ = new QLabel(page);
    btnMovieChange_ = new QPushButton(page);
    tfMovieFontColor_ = new QLabel(page);
    movieColorWell_ = new PreferenceColorWell(page);
    // Takes grid rows 1 to 3, so the check boxes below start at row 4.
    addFontRows(grid, 1, tfMovieFontName_, btnMovieChange_, tfMovieFontSize_, tfMovieFontColor_, movieColorWell_);
    btAutoCheck_ = new QCheckBox(page);
    btPreferSrt_ = new QCheckBox(page);
    grid->addWidget(btAutoCheck_, 4, 0, 1, 3);
    grid->addWidget(btPreferSrt_, 5, 0, 1, 3);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    connect(btnMovieChange_, &QPushButton::clicked, this, &PreferencesWindowController::showFontPannel);
    // The well's colour is read at the click and not when connecting, so the chooser opens on the
    // current colour.
    connect(movieColorWell_, &QAbstractButton::clicked, this, [this] { showColorPanel(movieColorWell_->color()); });
}

void PreferencesWindowController::buildAudioTab(QWidget* page)
{
    auto* grid = tabGrid(page);
    btSoundFade_ = new QCheckBox(page);
    grid->addWidget(btSoundFade_, 0, 0, 1, 2);
    tfFadeInDuration_ = new QLabel(page);
    // A fade may be 0 seconds long, unlike the default durations.
    fadeInDurationField_ = secondsField(page, 0.0, kLongestFadeSeconds);
    grid->addWidget(tfFadeInDuration_, 1, 0);
    grid->addWidget(fadeInDurationField_, 1, 1);
    tfFadeOutDuration_ = new QLabel(page);
    fadeOutDurationField_ = secondsField(page, 0.0, kLongestFadeSeconds);
    grid->addWidget(tfFadeOutDuration_, 2, 0);
    grid->addWidget(fadeOutDurationField_, 2, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
}

void PreferencesWindowController::buildEffectTab(QWidget* page)
{
    auto* grid = tabGrid(page);
    tfTransDuration_ = new QLabel(page);
    transDurationField_ = secondsField(page, kShortestDefaultSeconds, kLongestDefaultSeconds);
    grid->addWidget(tfTransDuration_, 0, 0);
    grid->addWidget(transDurationField_, 0, 1);
    tfEffectOption_ = new QLabel(page);
    grid->addWidget(tfEffectOption_, 1, 0, 1, 3);
    effectOption_ = new QButtonGroup(page);
    // The id is the zero-based row kept in effectRow, while object names and text keys count from
    // 1: row 0 is effectCell1 and Lan_Effect_Option1. Two grid rows are already taken, so the
    // eight cells fill rows 2 to 9.
    for (int row = 0; row < static_cast<int>(effectCells_.size()); ++row) {
        auto* cell = new QRadioButton(page);
        cell->setObjectName(QStringLiteral("effectCell%1").arg(row + 1));
        effectOption_->addButton(cell, row);
        effectCells_[static_cast<size_t>(row)] = cell;
        grid->addWidget(cell, row + 2, 0, 1, 3);
    }
    // The first row below the cells, 8 + 2 = 10, takes the spare height and keeps the controls at
    // the top.
    grid->setRowStretch(static_cast<int>(effectCells_.size()) + 2, 1);
    grid->setColumnStretch(2, 1);
}

void PreferencesWindowController::buildTitleTab(QWidget* page)
{
    auto* grid = tabGrid(page);
    tfTitleDuration_ = new QLabel(page);
    titleDurationField_ = secondsField(page, kShortestDefaultSeconds, kLongestDefaultSeconds);
    grid->addWidget(tfTitleDuration_, 0, 0);
    grid->addWidget(titleDurationField_, 0, 1, Qt::AlignLeft);
    btUseBuildIn_ = new QRadioButton(page);
    btUseCustomFont_ = new QRadioButton(page);
    // The group makes the two buttons exclusive. It needs no ids, because connectValues() follows
    // only the custom-font button, which is also toggled when the other one is chosen.
    auto* fontChoice = new QButtonGroup(page);
    fontChoice->addButton(btUseBuildIn_);
    fontChoice->addButton(btUseCustomFont_);
    grid->addWidget(btUseBuildIn_, 1, 0, 1, 3);
    grid->addWidget(btUseCustomFont_, 2, 0, 1, 3);
    tfFontName_ = new QLabel(page);
    tfFontSize_ = new QLabel(page);
    btnSubtitleChange_ = new QPushButton(page);
    tfFontColor_ = new QLabel(page);
    colorWell_ = new PreferenceColorWell(page);
    // Takes rows 3 to 5, which leaves row 6 as the stretch.
    addFontRows(grid, 3, tfFontName_, btnSubtitleChange_, tfFontSize_, tfFontColor_, colorWell_);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    connect(btnSubtitleChange_, &QPushButton::clicked, this, &PreferencesWindowController::showFontPannel);
    connect(colorWell_, &QAbstractButton::clicked, this, [this] { showColorPanel(colorWell_->color()); });
}

// Dereferences the controls of all five tabs without checks, so a control added to this list must
// be created in its build method first.
void PreferencesWindowController::initLanguage()
{
    tfImageAdjustment_->setText(text("Lan_Image_Adjustment"));
    fitCell_->setText(text("Lan_Image_Fit"));
    autoCutCell_->setText(text("Lan_autoCut"));
    tfImageDuration_->setText(text("Lan_Image_Duration"));
    btSoundFade_->setText(text("Lan_Fade"));
    tfFadeInDuration_->setText(text("Lan_FadeIn_Duration"));
    tfFadeOutDuration_->setText(text("Lan_FadeOut_Duration"));
    tfTransDuration_->setText(text("Lan_Transition_Duration"));
    tfTitleDuration_->setText(text("Lan_Subtitle_Duration"));
    btUseCustomFont_->setText(text("Lan_Use_Custom_Font"));
    tfFontColor_->setText(text("Lan_FontColor"));
    tfMovieFontColor_->setText(text("Lan_FontColor"));
    btnSubtitleChange_->setText(text("Lan_Change"));
    btnMovieChange_->setText(text("Lan_Change"));
    tfMovieSubtitle_->setText(text("Lan_SubTitle:"));
    tfEffectOption_->setText(text("Lan_EffectOption"));
    btUseBuildIn_->setText(text("Lan_UseBuildIn"));
    btAutoCheck_->setText(text("Lan_AutoCheck"));
    btPreferSrt_->setText(text("Lan_PreferSrt"));
    for (size_t row = 0; row < effectCells_.size(); ++row)
        effectCells_[row]->setText(mv::localizedString(QStringLiteral("Lan_Effect_Option%1").arg(row + 1)));
    closeButton_->setText(text("Lan_Close"));
}

// Reads the stores into values_ and shows them. On the first load the controls are not yet
// connected, so a value that a spin box rounds or clamps for display stays exact in values_: a
// stored 3.333 shows as 3.33 but is written back as 3.333.
void PreferencesWindowController::windowDidLoad()
{
    values_ = PreferenceSettings::read();
    imageDurationField_->setValue(values_.imageDuration);
    transDurationField_->setValue(values_.transDuration);
    titleDurationField_->setValue(values_.titleDuration);
    fadeOutDurationField_->setValue(values_.fadeOutDuration);
    fadeInDurationField_->setValue(values_.fadeInDuration);
    btSoundFade_->setChecked(values_.fadeInOut);
    // Row -1 leaves the group with no button checked and effectRow at -1. The index is not checked
    // against the upper end, so a row must stay below the eight cells.
    if (values_.effectRow >= 0)
        effectCells_[static_cast<size_t>(values_.effectRow)]->setChecked(true);
    (values_.imageOptionRow == 0 ? fitCell_ : autoCutCell_)->setChecked(true);
    tfFontName_->setText(PreferenceSettings::loadedFontNameText(values_.effectFontName));
    tfFontSize_->setText(PreferenceSettings::loadedFontSizeText(values_.effectFontSize));
    colorWell_->setColor(PreferenceSettings::toColor(values_.titleColor));
    (values_.useCustomFont ? btUseCustomFont_ : btUseBuildIn_)->setChecked(true);
    btPreferSrt_->setChecked(values_.preferSrt);
    btAutoCheck_->setChecked(values_.autoCheckSrt);
    tfMovieFontName_->setText(PreferenceSettings::loadedFontNameText(values_.movieFontName));
    tfMovieFontSize_->setText(PreferenceSettings::loadedFontSizeText(values_.movieFontSize));
    movieColorWell_->setColor(values_.movieColor);
    // An identifier that no page carries leaves the current tab selected.
    selectTabViewItemWithIdentifier(values_.selectedTab);
    // Connects only on the first load; connecting again would run every handler twice for each
    // change.
    if (!loaded_)
        connectValues();
    loaded_ = true;
}

// The controls change the window's values only when the user changes them, so that a value the
// user left alone is written back exactly as it was read.
void PreferencesWindowController::connectValues()
{
    // The member pointer says which field of values_ a spin box feeds, so one lambda serves all
    // five durations. With this as the context object, the connections end with the window.
    const auto bindSeconds = [this](QDoubleSpinBox* field, double PreferenceValues::*value) {
        connect(
            field, &QDoubleSpinBox::valueChanged, this, [this, value](double seconds) { values_.*value = seconds; });
    };
    bindSeconds(imageDurationField_, &PreferenceValues::imageDuration);
    bindSeconds(transDurationField_, &PreferenceValues::transDuration);
    bindSeconds(titleDurationField_, &PreferenceValues::titleDuration);
    bindSeconds(fadeInDurationField_, &PreferenceValues::fadeInDuration);
    bindSeconds(fadeOutDurationField_, &PreferenceValues::fadeOutDuration);
    const auto bindSwitch = [this](QAbstractButton* button, bool PreferenceValues::*value) {
        connect(button, &QAbstractButton::toggled, this, [this, value](bool on) { values_.*value = on; });
    };
    bindSwitch(btSoundFade_, &PreferenceValues::fadeInOut);
    bindSwitch(btUseCustomFont_, &PreferenceValues::useCustomFont);
    bindSwitch(btAutoCheck_, &PreferenceValues::autoCheckSrt);
    bindSwitch(btPreferSrt_, &PreferenceValues::preferSrt);
    // Moving from row 2 to row 5 emits idToggled for both buttons, one off and one on. Only the
    // one switched on names the new row, whatever order they arrive in.
    connect(effectOption_, &QButtonGroup::idToggled, this, [this](int row, bool on) {
        if (on)
            values_.effectRow = row;
    });
    connect(imageOption_, &QButtonGroup::idToggled, this, [this](int row, bool on) {
        if (on)
            values_.imageOptionRow = row;
    });
}

// QTabWidget returns null for an index out of range, which identifierOf() accepts and
// setIdentifier() does not.
QWidget* PreferencesWindowController::tabPage(int index) const
{
    return tabView_->widget(index);
}

// A null page or one without the property gives an empty string, which windowWillClose() takes as
// no tab.
QString PreferencesWindowController::identifierOf(const QWidget* page)
{
    return page ? page->property(kIdentifierProperty).toString() : QString();
}

void PreferencesWindowController::setIdentifier(QWidget* page, const QString& identifier)
{
    page->setProperty(kIdentifierProperty, identifier);
}

QString PreferencesWindowController::selectedTabIdentifier() const
{
    return identifierOf(tabView_->currentWidget());
}

void PreferencesWindowController::selectTabViewItemWithIdentifier(const QString& identifier)
{
    for (int index = 0; index < tabView_->count(); ++index)
        if (identifierOf(tabPage(index)) == identifier) {
            tabView_->setCurrentIndex(index);
            return;
        }
}

// Asked afresh on each call, so the tab in front at that moment decides whether a chosen font or
// colour belongs to movie subtitles or titles.
bool PreferencesWindowController::inMovieTab() const
{
    return selectedTabIdentifier() == kOVQMediaTypeMovie;
}

// The chooser is created on first use and reused afterwards. Each call takes a new snapshot, so
// Cancel goes back to the font at the latest call, even if the chooser was already open.
void PreferencesWindowController::showFontPannel()
{
    if (!fontPanel_) {
        fontPanel_ = new QFontDialog(this);
        fontPanel_->setOption(QFontDialog::DontUseNativeDialog);
        // Non-modal, so the preferences window stays usable beside it.
        fontPanel_->setWindowModality(Qt::NonModal);
        connect(fontPanel_, &QFontDialog::currentFontChanged, this, &PreferencesWindowController::changeFont);
        connect(fontPanel_, &QDialog::rejected, this, &PreferencesWindowController::revertFont);
    }
    const bool movie = inMovieTab();
    // The label texts are saved too, because a loaded font and a chosen one are worded differently
    // ("Size: 36" against "Font Size: 36") and Cancel has to bring back the earlier wording.
    fontAtOpening_ = {movie, movie ? values_.movieFontName : values_.effectFontName,
                      movie ? values_.movieFontSize : values_.effectFontSize,
                      (movie ? tfMovieFontName_ : tfFontName_)->text(), (movie ? tfMovieFontSize_ : tfFontSize_)->text()};
    // Without the blocker, setting the starting font would emit currentFontChanged and run
    // changeFont() as if the user had chosen it, changing the labels and, in the movie tab, the
    // codec library's settings.
    const QSignalBlocker quiet(fontPanel_);
    fontPanel_->setCurrentFont(fontOf(fontAtOpening_.name, fontAtOpening_.points));
    // Placed only when hidden, so a chooser the user has moved stays where it is.
    if (!fontPanel_->isVisible())
        EditorPlacement::place(fontPanel_, this);
    fontPanel_->show();
    fontPanel_->raise();
    fontPanel_->activateWindow();
}

void PreferencesWindowController::changeFont(const QFont& font)
{
    applyFont(font, inMovieTab());
}

// The references pick the pair of fields to change, so both fonts share one path. Only the movie
// font goes on to CodaraConfig here; the title font waits in values_ for write().
void PreferencesWindowController::applyFont(const QFont& font, bool movie)
{
    QString& name = movie ? values_.movieFontName : values_.effectFontName;
    double& points = movie ? values_.movieFontSize : values_.effectFontSize;
    name = font.family();
    // A font sized in pixels has no point size: the size stays.
    if (font.pointSizeF() > 0)
        points = font.pointSizeF();
    (movie ? tfMovieFontName_ : tfFontName_)->setText(PreferenceSettings::chosenFontNameText(name));
    (movie ? tfMovieFontSize_ : tfFontSize_)->setText(PreferenceSettings::chosenFontSizeText(points));
    if (movie) {
        CodaraConfig::setSubtitleFontName(name);
        CodaraConfig::setSubtitleFontSize(static_cast<float>(points));
    }
}

// Goes by the tab recorded in the snapshot and not by the current one. It does not use
// applyFont(), which would reword the labels and would skip a saved size that is not positive.
void PreferencesWindowController::revertFont()
{
    const FontAtOpening& was = fontAtOpening_;
    (was.movie ? values_.movieFontName : values_.effectFontName) = was.name;
    (was.movie ? values_.movieFontSize : values_.effectFontSize) = was.points;
    (was.movie ? tfMovieFontName_ : tfFontName_)->setText(was.nameText);
    (was.movie ? tfMovieFontSize_ : tfFontSize_)->setText(was.sizeText);
    // Changes to the movie font already reached the codec library's settings, so these have to be
    // put back as well.
    if (was.movie) {
        CodaraConfig::setSubtitleFontName(was.name);
        CodaraConfig::setSubtitleFontSize(static_cast<float>(was.points));
    }
}

// initial only sets what the chooser shows first. What Cancel restores comes from values_, where
// both colours are saved and the movie flag picks the one to put back.
void PreferencesWindowController::showColorPanel(const QColor& initial)
{
    if (!colorPanel_) {
        colorPanel_ = new QColorDialog(this);
        colorPanel_->setOption(QColorDialog::DontUseNativeDialog);
        colorPanel_->setOption(QColorDialog::ShowAlphaChannel);
        colorPanel_->setWindowModality(Qt::NonModal);
        connect(colorPanel_, &QColorDialog::currentColorChanged, this, &PreferencesWindowController::changeColor);
        connect(colorPanel_, &QDialog::rejected, this, &PreferencesWindowController::revertColor);
    }
    colorAtOpening_ = {inMovieTab(), values_.movieColor, values_.titleColor};
    // Keeps the starting colour from reaching changeColor() as a choice of the user.
    const QSignalBlocker quiet(colorPanel_);
    colorPanel_->setCurrentColor(initial);
    if (!colorPanel_->isVisible())
        EditorPlacement::place(colorPanel_, this);
    colorPanel_->show();
    colorPanel_->raise();
    colorPanel_->activateWindow();
}

// An invalid colour is dropped before it can reach a well, values_ or the codec library.
void PreferencesWindowController::changeColor(const QColor& colour)
{
    if (colour.isValid())
        applyColor(colour, inMovieTab());
}

// Keeps the well and values_ on the same colour; the movie colour also goes straight to the codec
// library, while the title colour is converted to the model's type and waits for write().
void PreferencesWindowController::applyColor(const QColor& colour, bool movie)
{
    if (movie) {
        movieColorWell_->setColor(colour);
        values_.movieColor = colour;
        CodaraConfig::setSubtitleFontColor(colour);
    } else {
        colorWell_->setColor(colour);
        values_.titleColor = PreferenceSettings::toRgba(colour);
    }
}

// The movie colour goes through applyColor() so that the codec library's setting is restored too.
// The title colour is put back as the saved Rgba itself, without a conversion to QColor and back.
void PreferencesWindowController::revertColor()
{
    const ColorAtOpening& was = colorAtOpening_;
    if (was.movie) {
        applyColor(was.movieColor, true);
    } else {
        colorWell_->setColor(PreferenceSettings::toColor(was.titleColor));
        values_.titleColor = was.titleColor;
    }
}

// Goes through close(), so the button saves by the same closeEvent() as the window's own close
// control.
void PreferencesWindowController::closePreferences()
{
    close();
}

// Does nothing before the first load, when values_ holds only defaults that would overwrite the
// stores, and nothing on a second close until showEvent() clears closed_.
void PreferencesWindowController::windowWillClose()
{
    if (closed_ || !loaded_)
        return;
    closed_ = true;
    // The selected tab has no signal of its own into values_, so it is picked up here. An empty
    // identifier keeps the one that was read.
    if (const QString tab = selectedTabIdentifier(); !tab.isEmpty())
        values_.selectedTab = tab;
    PreferenceSettings::write(values_);
    // The choosers go with the window, keeping what was chosen in them.
    if (fontPanel_)
        fontPanel_->hide();
    // hide() does not emit rejected, whereas closing or rejecting the dialog would run
    // revertColor() and undo the choice.
    if (colorPanel_)
        colorPanel_->hide();
}

// A window shown again can be edited again, so its next close has to write once more.
void PreferencesWindowController::showEvent(QShowEvent* event)
{
    closed_ = false;
    QWidget::showEvent(event);
}

// The values are written before the base class handles the event, while the tabs and controls
// still exist.
void PreferencesWindowController::closeEvent(QCloseEvent* event)
{
    windowWillClose();
    QWidget::closeEvent(event);
}
