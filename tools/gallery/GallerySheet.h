#pragma once
// One gallery picture: a control's states side by side, each captioned, on the skin's dark
// ground, so a person can look them over.

#include <QImage>
#include <QString>

#include <functional>
#include <utility>

#include <vector>

class QWidget;

class GallerySheet {
public:
    explicit GallerySheet(QString title);

    // A drawn state; `picture` as it is.
    void add(const QString& caption, const QImage& picture);
    // A widget in a state, drawn as it would be on screen.
    void add(const QString& caption, QWidget& widget);

    // The states that drew nothing at all (every pixel the same).
    QStringList blankStates() const;

    QImage render() const;

private:
    struct State {
        QString caption;
        QImage picture;
    };
    QString title_;
    std::vector<State> states_;
};

// Draws `widget` once, so that the timelines in it ask for their clips' photos, then waits until
// their readers have brought them.
void waitForTimelinePhotos(QWidget& widget);

// Draws each message box that is open into `sheet` under `caption`, and closes it.
void addOpenMessageBoxes(GallerySheet& sheet, const QString& caption);

// The skin's image of a name, and one named sheet of the gallery.
using GallerySkin = std::function<QImage(const char* name)>;
using GallerySheetMaker = std::pair<QString, std::function<GallerySheet()>>;
