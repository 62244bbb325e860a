/*
 * Lets a test drive a share sheet from build to final report without a user or a real service. The
 * sheet gets its builder from buildParts, and that builder writes the bytes of `movie` to the path
 * set by giveMovie. Questions to the user are kept as callbacks, and the flow goes on when the
 * test calls them. SetUp has to run first, since it fills the slideshow list and the movie that
 * the other helpers hand on.
 */
#pragma once
// Common ground of the upload window tests: an empty settings store, a one-photo project, a
// builder that writes a small movie and reports success from its own thread, recording
// messages, and the fake server the services talk to.

#include "../ExportFixture.h"
#include "FakeHttpServer.h"

#include <UploadSetupWindow.h>
#include <UploadShareSheet.h>
#include <KDConfig.h>
#include <KDImage.h>
#include <KDQuartzObject.h>
#include <KDVideoTrack.h>
#include <UploadMessages.h>

#include <QApplication>
#include <QFile>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <thread>

// Stands in for the user: a test waits until a callback is set, then calls it with the answer. A
// callback stays set after its call, so a test that expects a second question must empty the
// member first.
class RecordingUploadMessages final : public UploadMessages {
public:
    void askToStopUpload(std::function<void(bool)> answered) override { stopQuestion = std::move(answered); }
    void showUploadResult(const QString& title, const QString& message) override { results.append({title, message}); }
    void offerToOpen(const QUrl& address, std::function<void(bool)> answered) override
    {
        offered = address;
        openAnswer = std::move(answered);
    }
    void showLoginFailed(const QString& error) override { loginFailures.append(error); }
    void showKeychainFailed(const QString& service) override { keychainFailures.append(service); }

    std::function<void(bool)> stopQuestion;
    QList<std::pair<QString, QString>> results;
    QUrl offered;
    std::function<void(bool)> openAnswer;
    QStringList loginFailures;
    QStringList keychainFailures;
};

// Writes `movie` at the build's path and reports a finished build, from a thread of its own.
class WritingBuilder final : public ExportBuilder {
public:
    // Settings and movie are held as copies because the thread reads them after the constructor
    // has returned. The delegate is only referenced and must outlive the builder.
    WritingBuilder(const ExportSettings& settings, GFBuildRenderDelegate& delegate, QByteArray movie)
        : settings_(settings)
        , delegate_(delegate)
        , movie_(std::move(movie))
    {
    }
    // The thread works on members of this object, and destroying a std::thread that is still
    // joinable ends the program, so the destructor waits for it.
    ~WritingBuilder() override
    {
        if (thread_.joinable())
            thread_.join();
    }
    void run() override
    {
        // The delegate is called on this thread, not on the one that called run.
        thread_ = std::thread([this] {
            QFile file(settings_.path);
            // A path that cannot be opened, such as a folder, is skipped and success is still
            // reported. The test of an unreadable movie relies on this.
            if (file.open(QIODevice::WriteOnly))
                file.write(movie_);
            // Closed before success is reported, so the whole movie is on disk when the window
            // reads it.
            file.close();
            delegate_.renderBegin();
            delegate_.renderAtPercent(100);
            delegate_.renderEnd();
            delegate_.renderSucceed(settings_.path);
        });
    }
    void pause() override {}
    void continueBuild() override {}
    void stop() override {}

private:
    ExportSettings settings_;
    GFBuildRenderDelegate& delegate_;
    QByteArray movie_;
    std::thread thread_;
};

class UploadWindowTest : public ExportSettingsTest {
protected:
    void SetUp() override
    {
        ExportSettingsTest::SetUp();
        // Keeps requests to the fake server from going through a proxy configured on the machine.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        // A fatal failure inside a helper only leaves the helper; the macro makes it end SetUp as
        // well.
        ASSERT_NO_FATAL_FAILURE(addOnePhotoMotion(*slideshow, dir.path()));
        slideshows->append(slideshow);
        // 307205 bytes: a first piece of 256 KiB (262144) leaves 45061, so the upload can be
        // stopped between two pieces.
        movie.resize(300 * 1024 + 5);
        // i * 31 alone repeats after 256 bytes; i / 1000 shifts the pattern, so misplaced pieces
        // show. Byte 0 is 0, while byte 262144 is 6 (262 & 0xff).
        for (qsizetype i = 0; i < movie.size(); ++i)
            movie[i] = static_cast<char>((i * 31 + i / 1000) & 0xff);
        // Starts as false, so a later true shows that the window has set it again.
        KDConfig::showFlowPlayAndFullButton(false);
    }

    ExportWindowController::Parts buildParts()
    {
        ExportWindowController::Parts parts;
        parts.catalogue = ExportDataSource::Catalogue {[](const QString&) { return QString(); },
                                                       [](const QString&) { return false; },
                                                       [](const QString&) { return int64_t {1}; }, QString()};
        parts.builderFactory = [this](const ExportSettings& settings, GFBuildRenderDataSource&, GFBuildRenderDelegate& delegate) {
            return std::make_unique<WritingBuilder>(settings, delegate, movie);
        };
        return parts;
    }

    void giveMovie(UploadShareSheet& sheet, const QString& name)
    {
        sheet.setUploadEnded([this] { ++uploadsEnded; });
        sheet.setSlideshows(slideshows);
        sheet.setExportFilePath(moviePath(name));
        sheet.setExportFormat(QStringLiteral("mp4"));
        sheet.setExportResolution(QSizeF(1280, 720));
        sheet.setExportQuality(1023);
    }

    QString moviePath(const QString& name) const { return dir.filePath(name); }
    // The set-up window the upload put up, once it is there.
    static UploadSetupWindow* shownSetupWindow()
    {
        // Stays null if no set-up window appears within 5 s, so callers check the result before
        // using it.
        UploadSetupWindow* found = nullptr;
        (void)QTest::qWaitFor([&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* setup = qobject_cast<UploadSetupWindow*>(widget); setup && setup->isVisible())
                    found = setup;
            return found != nullptr;
        }, 5000);
        return found;
    }
    static bool onlyTheOwnerMayRead(const QString& path)
    {
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        return (QFile::permissions(path) & others) == 0;
    }
    // How often a window said it was done with its movie.
    int uploadsEnded = 0;

    // The browser on the sign-in page: back to the loopback address with `answer` and the state.
    std::function<void(const QUrl&)> browserAnswering(QList<std::pair<QString, QString>> answer)
    {
        // `answer` is captured by value because the returned function runs long after this call.
        // The fixture is captured too, for its network manager.
        return [this, answer](const QUrl& page) {
            const QUrlQuery asked(page);
            // The redirect address is percent-encoded inside the page's query and has to be
            // decoded fully to be usable as a URL.
            QUrl back(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
            QUrlQuery query;
            for (const auto& [name, value] : answer)
                query.addQueryItem(name, value);
            query.addQueryItem(QStringLiteral("state"), asked.queryItemValue(QStringLiteral("state")));
            back.setQuery(query);
            QNetworkReply* reply = browser_.get(QNetworkRequest(back));
            QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        };
    }

    QTemporaryDir dir;
    std::shared_ptr<KDSlideshow> slideshow = std::make_shared<KDSlideshow>();
    SlideshowArrayPtr slideshows = std::make_shared<SlideshowArray>();
    QByteArray movie;
    RecordingUploadMessages messages;
    FakeHttpServer server;

private:
    QNetworkAccessManager browser_;
};
