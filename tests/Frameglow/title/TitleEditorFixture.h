#pragma once
// Common ground of the title editor tests: in-memory settings, a skin bundle with two title
// templates (one of two lines that takes a font, one of one line that does not), and a title.

#include "BundleFixture.h"

#include <JYConfig.h>
#include <KDTitle.h>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QuartzManager.h>
#include <ResourceBundle.h>
#include <UserDefaults.h>
#include <ZNSubTitleEditWindowController.h>
#include <gtest/gtest.h>
#include <memory>

class TitleEditorTest : public ::testing::Test {
protected:
    // Where the preview lies in its box, and the editor over it: its views are 640 x 360.
    static QRect editorFrame() { return { 20, 30, 640, 360 }; }

    void SetUp() override
    {
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        const QString bundle = fixture_.makeBundle(QStringLiteral("skin"), QStringLiteral("com.skin"));
        BundleFixture::writeFile(
            bundle + QStringLiteral("/SubtitleConfigure.plist"), R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>Titles</key><dict>
  <key>Two Lines</key><dict><key>textCountKey</key><integer>2</integer></dict>
  <key>Plain</key><dict><key>textCountKey</key><integer>1</integer></dict>
</dict></dict></plist>)");
        BundleFixture::writeFile(bundle + QStringLiteral("/Two Lines.qtz"),
            composition(R"(<dict><key>Name</key><string>FontName</string><key>Type</key><string>string</string></dict>
<dict><key>Name</key><string>FontSize</string><key>Type</key><string>number</string></dict>
<dict><key>Name</key><string>FontColor</string><key>Type</key><string>color</string></dict>)"));
        BundleFixture::writeFile(bundle + QStringLiteral("/Plain.qtz"), composition(""));
        ResourceBundle::setSearchFolders({ fixture_.root() });
        QuartzManager::releaseAll();
        QuartzManager::useVersion(2);

        title_ = std::make_shared<KDTitle>();
        title_->setQuartzName(QStringLiteral("Two Lines"));
        title_->setTextArray({ QStringLiteral("Summer"), QStringLiteral("By the sea") });
        title_->setPosition(QPointF(0.5, 0.5));
        title_->setFontName(QStringLiteral("DejaVu Serif"));
        title_->setFontSize(7);
    }

    void TearDown() override
    {
        elsewhere_.reset();
        editor_.reset();
        host_.reset();
        QuartzManager::releaseAll();
        ResourceBundle::setSearchFolders({});
    }

    static QByteArray composition(const char* fontInputs)
    {
        return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>ClearFrame</key><false/><key>Inputs</key><array>
<dict><key>Name</key><string>Title_1</string><key>Type</key><string>string</string></dict>)")
            + fontInputs + R"(</array><key>Layers</key><array><dict><key>Type</key><string>shader</string>
<key>Fragment</key><string>void main() { fragColor = vec4(0.0); }</string></dict></array></dict></plist>)";
    }

    // The window of the preview: its box, with the preview's view in it.
    QWidget* preview()
    {
        if (!host_) {
            host_ = std::make_unique<QWidget>();
            host_->setGeometry(40, 60, 700, 420);
            preview_ = new QWidget(host_.get());
            preview_->setGeometry(editorFrame());
        }
        host_->show();
        return preview_;
    }

    // The editor opened on the title, as the tool bar opens it, and active.
    ZNSubTitleEditWindowController& open()
    {
        editor_ = std::make_unique<ZNSubTitleEditWindowController>();
        editor_->editTitle(title_, preview());
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor_->window()));
        return *editor_;
    }

    // The user clicks another window: the editor stops being the active one.
    void clickElsewhere()
    {
        if (!elsewhere_) {
            elsewhere_ = std::make_unique<QWidget>();
            elsewhere_->setGeometry(780, 80, 200, 100);
        }
        elsewhere_->show();
        elsewhere_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(elsewhere_.get()));
    }

    // A y-up point of the drag view as the widget position QTest takes.
    QPoint at(double x, double yUp) const
    {
        return QPoint(static_cast<int>(x), editor_->dragView()->height() - static_cast<int>(yUp));
    }

    BundleFixture fixture_;
    KDTitlePtr title_;
    std::unique_ptr<ZNSubTitleEditWindowController> editor_;
    std::unique_ptr<QWidget> host_;
    QWidget* preview_ = nullptr;
    std::unique_ptr<QWidget> elsewhere_;
};
