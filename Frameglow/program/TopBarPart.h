#pragma once
// The main window's top bar: the media-type tabs over the media browser, and the build menu
// whose items start the current document's outputs; its disc and media-library items follow the
// hand-off settings each time the menu opens.

#include "MainWindowParts.h"

#include <EditToolBarPorts.h>

#include <QPointer>

class MyDocumentController;
class OVQMediaViewController;
class TopBarViewController;

class TopBarPart final : public MainTopBarPart, private EditMediaBrowserPort {
public:
    explicit TopBarPart(MyDocumentController& documents);
    ~TopBarPart() override;
    TopBarPart(const TopBarPart&) = delete;
    TopBarPart& operator=(const TopBarPart&) = delete;

    QWidget* view() override;
    void setMediaViewController(OVQMediaViewController* browser) override;
    void updateMediaButtonPosition() override;

    TopBarViewController& bar() { return *bar_; }

private:
    void selectMediaType(int tag) override;
    void updateIconSize(double size, int tag) override;
    double iconSizeForMedia(int tag) const override;

    QPointer<OVQMediaViewController> browser_;
    std::unique_ptr<TopBarViewController> bar_;
};
