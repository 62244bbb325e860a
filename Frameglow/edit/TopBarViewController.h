#pragma once
// The top bar above the media browser and the preview: the five media-type tabs, titled and
// coloured by their state, and the build menu whose items start the outputs (by item index:
// 1 a movie file, 3 YouTube, 4 Facebook, 6 disc, 7 music library). The disc and music-library
// items are shown only while an application takes them, asked again each time the menu opens;
// an upload item only while the program has its window. Hidden items keep their indexes.

#include "EditBarButton.h"
#include "EditToolBarPorts.h"
#include "EditToolBarRules.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QMenu;
class QToolButton;

class TopBarViewController final : public QWidget {
    Q_OBJECT
public:
    struct Ports {
        EditMediaBrowserPort* mediaBrowser = nullptr;
        // Whether an application takes the hand-off of that identifier ("com.apple.idvd",
        // "com.apple.iTunes") now; none: no application.
        std::function<bool(const QString& identifier)> applicationAvailable;
        // The document starts the output of the chosen item's index.
        std::function<void(int itemIndex)> startOutput;
    };

    explicit TopBarViewController(Ports ports, QWidget* parent = nullptr);
    ~TopBarViewController() override;

    bool isTopToolView() const { return true; }
    static QColor buttonOnTitleColor() { return QColor(134, 180, 253); }
    static QColor buttonOffTitleColor() { return QColor(187, 187, 187); }

    void changeMediaType(int tag);
    int currentMediaTypeTag() const { return currentMediaTypeTag_; }
    // Tabs and the build button; again at every resize of the window.
    void updateMediaButtonPosition();

    EditBarButton* tab(int tag) const { return isMediaTypeTag(tag) ? tabs_[tag] : nullptr; }
    QToolButton* buildButton() const { return buildButton_; }
    // The build menu's items by index (0 the button's face, 2 and 5 separators).
    QList<QAction*> buildItems() const { return items_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void initLanguage();
    void updateHandoffItems();
    void updateButtonStateByTag(int tag);

    Ports ports_;
    int currentMediaTypeTag_ = 0;
    EditBarButton* tabs_[kMediaTypeCount] {};
    QToolButton* buildButton_ = nullptr;
    QMenu* buildMenu_ = nullptr;
    QList<QAction*> items_;
};
