#include "FakeFacebook.h"
#include "UploadWindowFixture.h"

#include <FaceBookShareWindowController.h>
#include <Localization.h>
#include <UploadSettings.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The fake service is built on the base fixture's server, which exists by then because base
// classes are constructed before members.
class FaceBookShareWindowTest : public UploadWindowTest {
protected:
    // The browser list is the answer the sign-in gets back: a "code" lets it go on, an "error"
    // ends it. An empty application ID makes the window ask for one, which differs from leaving
    // the optional unset, where the settings supply it.
    std::unique_ptr<FaceBookShareWindowController> makeWindow(QList<std::pair<QString, QString>> browser,
                                                              std::optional<QString> applicationID = QStringLiteral("app-1"))
    {
        FaceBookShareWindowController::UploadParts parts;
        parts.messages = &messages;
        parts.endpoints = graph.endpoints();
        parts.applicationID = std::move(applicationID);
        parts.browser = browserAnswering(std::move(browser));
        auto window = std::make_unique<FaceBookShareWindowController>(nullptr, buildParts(), parts);
        giveMovie(*window, QStringLiteral("~facebook_upload.mp4"));
        return window;
    }

    // Visible with an enabled publish button is the sign that sign-in is over. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value, so a window comes back even
    // after a timeout.
    std::unique_ptr<FaceBookShareWindowController> readyWindow()
    {
        auto window = makeWindow({{QStringLiteral("code"), QStringLiteral("c1")}});
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->isVisible() && window->btnPublish()->isEnabled(); }, 10000));
        return window;
    }

    FakeFacebook graph {server};
};

TEST_F(FaceBookShareWindowTest, SignedInUserPublishesTheBuiltMovie)
{
    auto window = readyWindow();
    EXPECT_EQ(window->curUserName()->text(), QStringLiteral("Ada Lovelace"));
    EXPECT_TRUE(window->changeUser()->isEnabled());

    // The blanks around the title must be gone by the time it reaches the service, which is
    // checked below as "Trip".
    window->titleField()->setText(QStringLiteral(" Trip\t"));
    window->publish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.results.isEmpty(); }, 15000));
    EXPECT_EQ(messages.results.first(),
              std::make_pair(QStringLiteral("FaceBook"), mv::localizedString(QStringLiteral("Lan_Upload_successfullyStr"))));
    EXPECT_EQ(graph.stored, movie);
    EXPECT_EQ(graph.finished.value(QStringLiteral("title")), "Trip");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(KDConfig::canShowFlowPlayAndFullButton());
    // The built movie stays on disk after a successful upload too, readable by its owner alone.
    EXPECT_TRUE(QFile::exists(moviePath(QStringLiteral("~facebook_upload.mp4"))));
    EXPECT_TRUE(onlyTheOwnerMayRead(moviePath(QStringLiteral("~facebook_upload.mp4"))));
    EXPECT_EQ(uploadsEnded, 1);
}

// With no name in the answer the label falls back to this literal text, and readyWindow() proves
// that the publish button is still enabled.
TEST_F(FaceBookShareWindowTest, NameMissingFromTheAnswerReadsUnknowAndPublishingStaysPossible)
{
    graph.name = QString();
    auto window = readyWindow();
    EXPECT_EQ(window->curUserName()->text(), QStringLiteral("Unknow"));
}

TEST_F(FaceBookShareWindowTest, TheNameTheServerSendsIsShownAsPlainText)
{
    graph.name = QStringLiteral("Ada <a href='https://evil.example'>Sign in here</a>");
    auto window = readyWindow();
    EXPECT_EQ(window->curUserName()->text(), graph.name);
    // text() returns the raw string in either format, so the comparison above would not notice a
    // rendered link. The format has to be checked as well, since a QLabel left on its default
    // guesses rich text from the tags.
    EXPECT_EQ(window->curUserName()->textFormat(), Qt::PlainText);
}

TEST_F(FaceBookShareWindowTest, FailedSignInShowsNoSheetAndAnAlertUnlessTheUserDenied)
{
    auto denied = makeWindow({{QStringLiteral("error"), QStringLiteral("access_denied")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return KDConfig::canShowFlowPlayAndFullButton(); }, 10000));
    // The extra 50 ms give a late window or alert the time to appear before the test claims that
    // there is none.
    QTest::qWait(50);
    EXPECT_FALSE(denied->isVisible());
    EXPECT_TRUE(messages.loginFailures.isEmpty());

    graph.fault = [](const HttpRequest&) { return std::optional<HttpAnswer>(HttpAnswer::json(400, R"({"error":"x"})")); };
    // The first window has already turned this flag on. Without the reset the next wait would
    // return at once, before the second sign-in has failed.
    KDConfig::showFlowPlayAndFullButton(false);
    auto refused = makeWindow({{QStringLiteral("code"), QStringLiteral("c1")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return KDConfig::canShowFlowPlayAndFullButton(); }, 10000));
    EXPECT_FALSE(refused->isVisible());
    ASSERT_EQ(messages.loginFailures.size(), 1);
    EXPECT_TRUE(messages.loginFailures.first().contains(QLatin1String("error 400"))) << messages.loginFailures.first().toStdString();
}

TEST_F(FaceBookShareWindowTest, AnUploadThatIsNotSetUpAsksForTheAppIDBeforeTheSignIn)
{
    // The cancelled pass has to come first: both passes expect that the server has seen no request
    // while the question is open, and the saved pass sends some.
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "saved" : "cancelled");
        KDConfig::showFlowPlayAndFullButton(false);
        auto window = makeWindow({{QStringLiteral("code"), QStringLiteral("c1")}}, QString());
        UploadSetupWindow* setup = shownSetupWindow();
        ASSERT_NE(setup, nullptr);
        EXPECT_TRUE(setup->missingLabel()->text().contains(mv::localizedString(QStringLiteral("Lan_App_ID"))));
        EXPECT_EQ(setup->clientSecretField(), nullptr);
        EXPECT_TRUE(server.requests.isEmpty());
        if (!save) {
            QTest::keyClick(setup, Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([&] { return KDConfig::canShowFlowPlayAndFullButton(); }, 5000));
            QTest::qWait(50);
            EXPECT_FALSE(window->isVisible());
            EXPECT_TRUE(messages.loginFailures.isEmpty());
            EXPECT_TRUE(server.requests.isEmpty());
            continue;
        }
        QTest::keyClicks(setup->clientIDField(), QStringLiteral("app-typed"));
        QTest::mouseClick(setup->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible() && window->btnPublish()->isEnabled(); }, 10000));
        // The typed ID must serve the sign-in that was waiting for it, and must also be stored in
        // the settings for later uploads.
        EXPECT_EQ(server.requestsTo(QStringLiteral("/oauth/access_token")).first().form(QStringLiteral("client_id")),
                  QStringLiteral("app-typed"));
        EXPECT_EQ(UploadSettings::facebookApplicationID(), QStringLiteral("app-typed"));
    }
}

TEST_F(FaceBookShareWindowTest, FailedUploadNamesTheErrorAndKeepsTheMovie)
{
    // Only the transfer phase is refused, so sign-in and the start of the upload succeed and the
    // error hits a running upload. The service's code 190 must reach the user as advice to sign in
    // again.
    graph.fault = [](const HttpRequest& request) -> std::optional<HttpAnswer> {
        if (FakeFacebook::fields(request).value(QStringLiteral("upload_phase")) == "transfer")
            return HttpAnswer::json(400, R"({"error":{"message":"Error validating access token","code":190}})");
        return std::nullopt;
    };
    auto window = readyWindow();
    window->publish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.results.isEmpty(); }, 15000));
    EXPECT_EQ(messages.results.first().first, QStringLiteral("FaceBook"));
    EXPECT_TRUE(messages.results.first().second.contains(QLatin1String("sign in again")));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(QFile::exists(moviePath(QStringLiteral("~facebook_upload.mp4"))));
    EXPECT_EQ(uploadsEnded, 1);
}

TEST_F(FaceBookShareWindowTest, StopQuestionLetsTheUploadGoOnOrStopsIt)
{
    FaceBookShareWindowController* current = nullptr;
    // The question is raised from the server's side once exactly one chunk is held, so the upload
    // is certainly under way. Setting current to null switches the hook off.
    graph.onStored = [&](qint64 held) {
        if (held == graph.chunkBytes && current)
            current->cancelExport();
    };
    auto window = readyWindow();
    current = window.get();
    window->publish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.stopQuestion != nullptr; }, 15000));
    // Asking does not pause: the upload goes on, and "No" changes nothing.
    current = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.results.isEmpty(); }, 15000));
    // The exchange empties the stored question before answering it; otherwise the second half's
    // wait would be satisfied by the old one. This "No" comes only after the upload has finished.
    std::exchange(messages.stopQuestion, nullptr)(false);
    EXPECT_EQ(graph.stored, movie);

    messages.results.clear();
    auto second = readyWindow();
    current = second.get();
    second->publish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.stopQuestion != nullptr; }, 15000));
    std::exchange(messages.stopQuestion, nullptr)(true);
    EXPECT_FALSE(second->isVisible());
    EXPECT_FALSE(second->isUploading());
    // A chunk still on its way would arrive in this time. After "Yes" the stored bytes must stay
    // short of the movie, with no result reported, yet the upload still counts as ended.
    QTest::qWait(100);
    EXPECT_LT(graph.stored.size(), movie.size());
    EXPECT_TRUE(messages.results.isEmpty());
    EXPECT_EQ(uploadsEnded, 2);
}

TEST_F(FaceBookShareWindowTest, ChangingTheUserClosesTheSheetUntilTheNewSignIn)
{
    auto window = readyWindow();
    window->logOut();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->btnPublish()->isEnabled() && window->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible() && window->btnPublish()->isEnabled(); }, 10000));
    window->publish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.results.isEmpty(); }, 15000));
    EXPECT_EQ(graph.stored, movie);
}

} // namespace

namespace {

// Neither endpoints nor application ID are passed in the parts, so both must come from the
// settings, which are therefore written before the window is built. The name shown and the
// client_id received prove that they were used.
TEST_F(FaceBookShareWindowTest, ServiceAddressesAndApplicationComeFromTheSettings)
{
    const upload::FacebookEndpoints fake = graph.endpoints();
    KDConfig::setPrefsValue(fake.authorizationUrl.toString(), QStringLiteral("FacebookAuthorizationURL"));
    KDConfig::setPrefsValue(fake.tokenUrl.toString(), QStringLiteral("FacebookTokenURL"));
    KDConfig::setPrefsValue(fake.graphUrl.toString(), QStringLiteral("FacebookGraphURL"));
    KDConfig::setPrefsValue(fake.graphVideoUrl.toString(), QStringLiteral("FacebookGraphVideoURL"));
    KDConfig::setPrefsValue(QStringLiteral("app-from-settings"), QStringLiteral("FACEBOOK_APPID"));

    FaceBookShareWindowController::UploadParts parts;
    parts.messages = &messages;
    parts.browser = browserAnswering({{QStringLiteral("code"), QStringLiteral("c1")}});
    FaceBookShareWindowController window(nullptr, buildParts(), parts);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible() && window.btnPublish()->isEnabled(); }, 10000));
    EXPECT_EQ(window.curUserName()->text(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/oauth/access_token")).first().form(QStringLiteral("client_id")),
              QStringLiteral("app-from-settings"));

    // An address that is not one falls back to the service's own.
    KDConfig::setPrefsValue(QStringLiteral("not a url"), QStringLiteral("FacebookGraphURL"));
    EXPECT_EQ(UploadSettings::facebookEndpoints().graphUrl.host(), QStringLiteral("graph.facebook.com"));
}

} // namespace
