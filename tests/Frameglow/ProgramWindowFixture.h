#pragma once
// The program's window assembled with its real parts over a live document, after the settings
// a start of the program writes (so photos and transitions get their lengths).

#include "DocumentFixture.h"

#include <AppSettingsStartup.h>
#include <MainWindowController.h>
#include <PreviewPart.h>
#include <ProgramParts.h>
#include <TimelinePart.h>
#include <ToolBarPart.h>

#include <QImage>

class ProgramWindowTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        DefaultStartupStores stores;
        prepareSettingsAtStart(MediaFolders::under(path(QStringLiteral("Movies")), QStringLiteral("Montavio")), stores);
        MainWindowController::Parts parts;
        parts.slideshows = document().slideshows();
        parts.makers = programPartMakers(*controller_);
        adjustParts(parts);
        window_ = std::make_unique<HBWindowController>(std::move(parts));
        window_->windowDidLoad();
    }
    void TearDown() override { window_.reset(); }
    // A test's own changes to the parts, before the window is made of them.
    virtual void adjustParts(MainWindowController::Parts&) { }

    TimelinePart& timeline() { return *dynamic_cast<TimelinePart*>(window_->timelineViewController()); }
    PreviewPart& preview() { return *dynamic_cast<PreviewPart*>(window_->playViewController()); }
    ToolBarPart& toolBar() { return *dynamic_cast<ToolBarPart*>(window_->middleToolViewController()); }
    KDSlideshowPtr slideshow() { return window_->firstSlideshow(); }

    // Small photos of distinct colours in the test's folder.
    QStringList writePhotos(int count)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            QImage picture(16, 12, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(i * 60, 200, 200));
            paths << path(QStringLiteral("photo%1.png").arg(i));
            EXPECT_TRUE(picture.save(paths.last()));
        }
        return paths;
    }

    // Makes `window` the active window. Tests share one X server, and another test's window may
    // take the focus meanwhile, so the request is repeated until it holds.
    static bool activate(QWidget* window)
    {
        return QTest::qWaitFor([window] {
            if (!window->isActiveWindow())
                window->activateWindow();
            return window->isActiveWindow();
        }, 10000);
    }

    std::unique_ptr<HBWindowController> window_;
};
