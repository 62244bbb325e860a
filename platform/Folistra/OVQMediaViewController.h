#pragma once
// The media browser: one page per media type, each a list of sources beside a grid of the
// selected source's items, with an icon-size slider and the item count below the grid. Photos,
// sound and movies come from the user's pictures, music and videos folders and the folders the
// user adds; effects and title templates from the parsers registered for their types. Items are
// dragged out as the browser's item list and file URLs. Thumbnails are read on workers: movie
// frames through the codec layer.

#include "OVQMediaItem.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class OVQFolderSource;
class OVQParser;
class QLabel;
class QSlider;
class QSplitter;
class QStackedWidget;
class QStandardItemModel;
class VRImageBrowserView;
class VRTreeView;

// What the browser asks of its owner; every method is optional.
class OVQMediaViewControllerDelegate {
public:
    virtual ~OVQMediaViewControllerDelegate() = default;
    // Whether the parser of that class is shown.
    virtual bool parserControllerShouldLoadParser(const QString& parserName, const QString& mediaType)
    {
        (void)parserName, (void)mediaType;
        return true;
    }
    // The header above the source list; nothing for none. The browser owns it.
    virtual QWidget* libraryTopView() { return nullptr; }
    // The browser's views, once made, for the owner's look.
    virtual void libraryControllerAwakeFromView(VRTreeView* sources) { (void)sources; }
    virtual void libraryControllerAwakeFromSplitView(QSplitter* splitView) { (void)splitView; }
    virtual void imageBrowserAwake(VRImageBrowserView* browser) { (void)browser; }
    // The view below the grid: its control bar (the icon-size slider, the count) and the grid
    // above it.
    virtual void objectViewControllerAwakeFromView(QWidget* view) { (void)view; }
};

class OVQMediaViewController : public QWidget {
    Q_OBJECT
public:
    // `mediaTypes` in the order of their pages; the delegate is not owned.
    static std::unique_ptr<OVQMediaViewController> mediaViewControllerWithMediaTypes(
        const QStringList& mediaTypes, OVQMediaViewControllerDelegate* delegate);

    OVQMediaViewController(const QStringList& mediaTypes, OVQMediaViewControllerDelegate* delegate,
                           QWidget* parent = nullptr);
    ~OVQMediaViewController() override;

    QWidget* view() { return this; }
    QStringList mediaTypes() const { return mediaTypes_; }
    void selectTabViewItemWithIdentifier(const QString& mediaType);
    QString selectedMediaType() const;

    // Icon sizes 0..1 per type (0 the smallest cells).
    void updateIconSize(double size, const QString& mediaType);
    double iconSizeForMedia(const QString& mediaType) const;

    // No source of this computer holds items still on a camera: the empty text.
    QString downloadFileByfilename(const QString& fileName) const;

    // Adds a folder of the user's as a source of a file type and remembers it.
    void addFolder(const QString& mediaType, const QString& folder);
    // Where a file type's sources start: the user's own folder of that type, then the added ones.
    QStringList foldersForMediaType(const QString& mediaType) const;

    // The sources' names of a type, in order, and which one is shown.
    QStringList sourceTitles(const QString& mediaType) const;
    void selectSource(const QString& mediaType, int index);
    // The items the grid of a type shows (its source's items, up to the last showing).
    QList<OVQMediaItem> shownItems(const QString& mediaType) const;
    VRImageBrowserView* browserForMedia(const QString& mediaType) const;

signals:
    void shownItemsChanged(const QString& mediaType);

private:
    class Page;

    Page* pageFor(const QString& mediaType) const;

    QStringList mediaTypes_;
    OVQMediaViewControllerDelegate* delegate_;
    QStackedWidget* stack_;
    std::vector<Page*> pages_;
};
