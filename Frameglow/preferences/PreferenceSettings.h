#pragma once
// The values the preferences window edits, read from and written back to their stores: the
// model's preferences (JYConfig), the codec library's settings (CodaraConfig) and the user
// default "selectMedia" that remembers the selected tab. Pure functions over the stores, so that
// each setting's road is tested without a window.

#include <ColorText.h>
#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

struct PreferenceValues {
    // Default durations, seconds; a value that is not positive is never written (the model's
    // store keeps what it had).
    double imageDuration = 0;
    double transDuration = 0;
    double titleDuration = 0;
    bool fadeInOut = false;
    double fadeInDuration = 0;
    double fadeOutDuration = 0;
    // The effect option's row (option - 1); -1 when the stored option names no row, in which
    // case nothing is written back.
    int effectRow = -1;
    // Row 1: automatic crop; row 0: fit.
    int imageOptionRow = 0;
    QString effectFontName;
    double effectFontSize = 0;
    mv::Rgba titleColor = mv::Rgba::white();
    bool useCustomFont = false;
    bool preferSrt = false;
    bool autoCheckSrt = false;
    QString movieFontName;
    double movieFontSize = 0;
    QColor movieColor = Qt::white;
    // A media-type identifier of the tab.
    QString selectedTab;

    friend bool operator==(const PreferenceValues&, const PreferenceValues&) = default;
};

namespace PreferenceSettings {

// The user default that remembers the selected tab.
inline constexpr char kSelectMediaKey[] = "selectMedia";

// The five tabs' media-type identifiers in tab order: image, movie, audio, effect, title.
QStringList tabIdentifiers();

PreferenceValues read();
// Writes every value in the order the window closes with.
void write(const PreferenceValues& values);

// Rows of the two radio groups.
int effectRowForOption(uint64_t option);
std::optional<uint64_t> effectOptionForRow(int row);
int imageOptionRowFor(bool autoCrop);
bool autoCropForRow(int row);

// The tab a stored identifier names: the image tab for anything that is not one of the five.
QString tabForStoredIdentifier(const std::optional<QString>& stored);

// The font texts when the window loads ("Family: Helvetica", "Size: 36", localised), and after
// a font was chosen ("Font Name: Helvetica", "Font Size: 36"). Sizes are truncated.
QString loadedFontNameText(const QString& name);
QString loadedFontSizeText(double points);
QString chosenFontNameText(const QString& name);
QString chosenFontSizeText(double points);

QColor toColor(const mv::Rgba& colour);
mv::Rgba toRgba(const QColor& colour);

} // namespace PreferenceSettings
