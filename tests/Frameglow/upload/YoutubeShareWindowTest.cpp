/*
 * Runs the YouTube share window against a fake service, from sign-in through build and upload to
 * the closing message. An account comes either from the in-memory secret store or from a code that
 * the simulated browser brings back; the window then loads the categories and enables publishing.
 * Publishing builds the movie, sends it and reports through the recorded messages. Most of this
 * happens in the event loop, so the tests wait for a visible result before they check the rest.
 * The flag in KDConfig and the count of ended uploads show whether the window has let go.
 */
#include "FakeYouTube.h"
#include "UploadWindowFixture.h"

#include <Localization.h>
#include <SecretStore.h>
#include <UploadSettings.h>
#include <YoutubeShareWindowController.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The windows get plain pointers to `service` and `messages`. Tests keep their windows as locals,
// which are destroyed before the fixture and its members.
class YoutubeShareWindowTest : public UploadWindowTest {
protected:
    // `browser` may stay empty when an account is already stored, since no sign-in page is needed
    // then.
    std::unique_ptr<YoutubeShareWindowController> makeWindow(std::function<void(const QUrl&)> browser = nullptr)
    {
        YoutubeShareWindowController::UploadParts parts;
        parts.service = &service;
        parts.messages = &messages;
        parts.browser = std::move(browser);
        parts.openLink = [this](const QUrl& address) { opened.append(address); };
        parts.regionCode = QStringLiteral("DE");
        auto window = std::make_unique<YoutubeShareWindowController>(nullptr, buildParts(), parts);
        giveMovie(*window, QStringLiteral("~youtube_upload.mp4"));
        window->setClientID(QStringLiteral("client-1"));
        window->setClientSecret(QStringLiteral("secret-1"));
        return window;
    }

    void storeAccount()
    {
        // Stored in the form that toSecret writes and under the service's own item name, so the
        // window finds it as if an earlier sign-in had left it.
        secrets.secrets.insert(upload::YouTubeService::kKeychainItemName,
                               upload::YouTubeAuthorization {QStringLiteral("at-1"), QStringLiteral("rt-1"), QDateTime(),
                                                             QStringLiteral("maker@example.com")}
                                   .toSecret());
    }

    // Signed in from the keychain, the sheet up with its categories.
    std::unique_ptr<YoutubeShareWindowController> readyWindow()
    {
        storeAccount();
        auto window = makeWindow();
        window->signInYoutube();
        // The button is enabled only once the categories are in, so this also waits for their
        // request. EXPECT is used because ASSERT cannot return from a function that has a result.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->btnPublish()->isEnabled(); }, 10000));
        return window;
    }

    FakeYouTube youtube {server};
    MemorySecretStore secrets;
    // Declared after `youtube` and `secrets`, because members are set up in order of declaration
    // and the service needs both.
    upload::YouTubeService service {youtube.endpoints(), secrets};
    QList<QUrl> opened;
};

TEST_F(YoutubeShareWindowTest, SignedInAccountPublishesTheBuiltMovieAndIsOfferedTheWatchPage)
{
    auto window = readyWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->y2bLoginedName()->text(), QStringLiteral("maker@example.com"));
    ASSERT_EQ(window->categoryPopupBtn()->count(), 3);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/youtube/v3/videoCategories")).first().query(QStringLiteral("regionCode")),
              QStringLiteral("DE"));

    window->titleField()->setText(QStringLiteral("  My trip "));
    window->keyWordField()->setText(QStringLiteral("travel, family ,2013"));
    // Index 1 is the second entry, and the metadata below must carry that entry's identifier, "2",
    // rather than the index.
    window->categoryPopupBtn()->setCurrentIndex(1);
    window->publish();
    EXPECT_EQ(window->buildingView()->isVisibleTo(window.get()), true);
    // The offer to open the page comes after build and upload, so once it is there the checks
    // below need no further wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.openAnswer != nullptr; }, 15000));

    EXPECT_EQ(messages.offered, QUrl(QStringLiteral("https://www.youtube.com/watch?v=Vid_123-x")));
    // Compares all 307205 bytes, so a piece that is lost, doubled or out of place fails here.
    EXPECT_EQ(youtube.stored, movie);
    const QJsonObject snippet = youtube.metadata.value(QStringLiteral("snippet")).toObject();
    EXPECT_EQ(snippet.value(QStringLiteral("title")).toString(), QStringLiteral("My trip"));
    EXPECT_EQ(snippet.value(QStringLiteral("categoryId")).toString(), QStringLiteral("2"));
    EXPECT_EQ(snippet.value(QStringLiteral("tags")).toArray().size(), 3);
    EXPECT_EQ(youtube.uploadType, "video/mp4");
    EXPECT_FALSE(window->isVisible());
    // SetUp had set this to false; the finished upload has turned it on again.
    EXPECT_TRUE(KDConfig::canShowFlowPlayAndFullButton());
    EXPECT_TRUE(QFile::exists(moviePath(QStringLiteral("~youtube_upload.mp4"))));
    EXPECT_TRUE(onlyTheOwnerMayRead(moviePath(QStringLiteral("~youtube_upload.mp4"))));
    EXPECT_EQ(uploadsEnded, 1);

    messages.openAnswer(true);
    // Exactly one address: the page is opened by the answer, not by the offer itself.
    EXPECT_EQ(opened, QList<QUrl> {messages.offered});
}

TEST_F(YoutubeShareWindowTest, SignInInTheBrowserKeepsTheAccountInTheKeychainAndShowsTheSheet)
{
    auto window = makeWindow(browserAnswering({{QStringLiteral("code"), QStringLiteral("c1")}}));
    window->signInYoutube();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 10000));
    EXPECT_EQ(window->y2bLoginedName()->text(), QStringLiteral("maker@example.com"));
    // Read back through fromSecret, which proves that the stored bytes can be used for a later
    // sign-in and not merely that something was stored.
    const auto stored = upload::YouTubeAuthorization::fromSecret(secrets.secrets.value(upload::YouTubeService::kKeychainItemName));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->refreshToken, QStringLiteral("rt-1"));
    // Still off while the sheet is up, as the upload has not ended.
    EXPECT_FALSE(KDConfig::canShowFlowPlayAndFullButton());

    // Changing the user forgets the account and signs in again before the sheet comes back,
    // with the categories it already had.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->btnPublish()->isEnabled(); }, 10000));
    const auto categoryRequests = server.requestsTo(QStringLiteral("/youtube/v3/videoCategories")).size();
    window->changeUserName();
    // Checked without a wait: the sheet is hidden and the account removed before changeUserName
    // returns.
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(secrets.secrets.contains(upload::YouTubeService::kKeychainItemName));
    // One token request belongs to the first sign-in and one to the second. Waiting for the second
    // makes sure that the visible sheet checked next is the new one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestsTo(QStringLiteral("/token")).size() == 2; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 10000));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/youtube/v3/videoCategories")).size(), categoryRequests);
    EXPECT_EQ(window->categoryPopupBtn()->count(), 3);
}

TEST_F(YoutubeShareWindowTest, NoSheetWithoutASignInAndAFailureIsTold)
{
    struct Case {
        const char* name;
        QString clientID;
        QList<std::pair<QString, QString>> browser;
        const char* told; // the sign-in failure shown, none when the user knows
    };
    const Case cases[] = {
        {"user refuses", QStringLiteral("client-1"), {{QStringLiteral("error"), QStringLiteral("access_denied")}}, nullptr},
        {"service fails the sign-in", QStringLiteral("client-1"),
         {{QStringLiteral("error"), QStringLiteral("server_error")},
          {QStringLiteral("error_description"), QStringLiteral("<a href=\"https://evil.example\">Sign in here</a>")}},
         "did not sign you in"},
        {"code refused", QStringLiteral("client-1"), {{QStringLiteral("code"), QStringLiteral("stale")}}, "Code expired"},
    };
    // Returning nullopt leaves the request to the fake service's normal answer, so only the code
    // "stale" is refused.
    youtube.fault = [](const HttpRequest& request) -> std::optional<HttpAnswer> {
        if (request.form(QStringLiteral("code")) == QLatin1String("stale"))
            return HttpAnswer::json(400, R"({"error":"invalid_grant","error_description":"Code expired"})");
        return std::nullopt;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.loginFailures.clear();
        // The case before has left this true, and the wait below would then end at once.
        KDConfig::showFlowPlayAndFullButton(false);
        auto window = makeWindow(browserAnswering(c.browser));
        window->setClientID(c.clientID);
        window->signInYoutube();
        EXPECT_TRUE(QTest::qWaitFor([&] { return KDConfig::canShowFlowPlayAndFullButton(); }, 10000));
        // Gives a sheet or message that comes too late the time to appear before its absence is
        // checked.
        QTest::qWait(50);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(secrets.secrets.isEmpty());
        if (!c.told) {
            EXPECT_TRUE(messages.loginFailures.isEmpty());
            continue;
        }
        // Fatal, because first() must not be called on an empty list.
        ASSERT_EQ(messages.loginFailures.size(), 1);
        EXPECT_TRUE(messages.loginFailures.first().contains(QLatin1String(c.told))) << messages.loginFailures.first().toStdString();
        // For "server_error" the window shows its own sentence; the description sent along with
        // the error must not get into it.
        EXPECT_FALSE(messages.loginFailures.first().contains(QLatin1String("evil")));
    }
}

TEST_F(YoutubeShareWindowTest, AnUploadThatIsNotSetUpAsksForItsValuesAndKeepsTheSecretInTheSecretService)
{
    auto window = makeWindow(browserAnswering({{QStringLiteral("code"), QStringLiteral("c1")}}));
    // Both values are emptied after makeWindow has set them, so the set-up window has to ask for
    // both.
    window->setClientID(QString());
    window->setClientSecret(QString());
    window->signInYoutube();
    UploadSetupWindow* setup = shownSetupWindow();
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->missingLabel()->text().contains(mv::localizedString(QStringLiteral("Lan_Client_ID"))));
    EXPECT_TRUE(setup->missingLabel()->text().contains(mv::localizedString(QStringLiteral("Lan_Client_Secret"))));
    EXPECT_FALSE(setup->saveButton()->isEnabled());
    QTest::keyClicks(setup->clientIDField(), QStringLiteral("typed-client"));
    // One value is not enough: saving becomes possible only when both fields are filled.
    EXPECT_FALSE(setup->saveButton()->isEnabled());
    QTest::keyClicks(setup->clientSecretField(), QStringLiteral("typed-secret"));
    ASSERT_TRUE(setup->saveButton()->isEnabled());
    QTest::mouseClick(setup->saveButton(), Qt::LeftButton);

    // Signed in with what was typed; the identifier is a setting, the secret is not.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 10000));
    const auto exchange = server.requestsTo(QStringLiteral("/token"));
    ASSERT_EQ(exchange.size(), 1);
    EXPECT_EQ(exchange.first().form(QStringLiteral("client_id")), QStringLiteral("typed-client"));
    EXPECT_EQ(exchange.first().form(QStringLiteral("client_secret")), QStringLiteral("typed-secret"));
    EXPECT_EQ(KDConfig::prefsValueForKey(QStringLiteral("YoutubeClientID")).value_or(QVariant()).toString(),
              QStringLiteral("typed-client"));
    // The secret must not land in the preferences, which hold the identifier; the next line finds
    // it in the secret store.
    EXPECT_FALSE(KDConfig::prefsValueForKey(QStringLiteral("YoutubeClientSecret")).has_value());
    EXPECT_EQ(secrets.secrets.value(UploadSettings::kYouTubeClientSecretName), "typed-secret");

    // The next upload finds the secret in the secret service and asks nothing.
    window.reset();
    // With the account gone the next window must exchange a code again, and that request shows
    // which client secret was used. The client secret has an entry of its own and stays.
    service.removeAuthorization([] { });
    auto next = makeWindow(browserAnswering({{QStringLiteral("code"), QStringLiteral("c2")}}));
    next->setClientID(QStringLiteral("typed-client"));
    next->setClientSecret(QString());
    next->signInYoutube();
    ASSERT_TRUE(QTest::qWaitFor([&] { return next->isVisible(); }, 10000));
    // The server still holds the first window's request, so the last one is the one to look at.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/token")).last().form(QStringLiteral("client_secret")), QStringLiteral("typed-secret"));
}

TEST_F(YoutubeShareWindowTest, ACancelledSetUpEndsTheUploadAndKeepsNothing)
{
    auto window = makeWindow(browserAnswering({{QStringLiteral("code"), QStringLiteral("c1")}}));
    window->setClientID(QStringLiteral("client-1"));
    // Only the secret is missing here, so the set-up window must not name the client identifier
    // among the missing values.
    window->setClientSecret(QString());
    window->signInYoutube();
    UploadSetupWindow* setup = shownSetupWindow();
    ASSERT_NE(setup, nullptr);
    EXPECT_FALSE(setup->missingLabel()->text().contains(mv::localizedString(QStringLiteral("Lan_Client_ID"))));
    QTest::keyClick(setup, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return KDConfig::canShowFlowPlayAndFullButton(); }, 5000));
    QTest::qWait(50);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(secrets.secrets.isEmpty());
    // No request at all has gone out: the set-up comes before any contact with the service.
    EXPECT_TRUE(server.requests.isEmpty());
}

// A secret service that takes nothing.
class RefusingSecretStore final : public SecretStore {
public:
    void readSecret(const QString&, std::function<void(std::optional<QByteArray>)> done) override { done(std::nullopt); }
    void writeSecret(const QString&, const QByteArray&, std::function<void(bool)> done) override { done(false); }
    void removeSecret(const QString&, std::function<void()> done) override { done(); }
};

TEST_F(YoutubeShareWindowTest, ASignInTheSecretServiceDoesNotKeepIsToldAndHoldsForThisRun)
{
    RefusingSecretStore refusing;
    // The fixture's service is tied to `secrets`, so this test needs one of its own. It is
    // declared before the window that points to it and therefore outlives it.
    upload::YouTubeService unkept(youtube.endpoints(), refusing);
    YoutubeShareWindowController::UploadParts parts;
    parts.service = &unkept;
    parts.messages = &messages;
    parts.browser = browserAnswering({{QStringLiteral("code"), QStringLiteral("c1")}});
    parts.regionCode = QStringLiteral("DE");
    YoutubeShareWindowController window(nullptr, buildParts(), parts);
    giveMovie(window, QStringLiteral("~youtube_upload.mp4"));
    window.setClientID(QStringLiteral("client-1"));
    window.setClientSecret(QStringLiteral("secret-1"));
    window.signInYoutube();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 10000));
    // The failure is told once, and the sheet comes up all the same with the account's name.
    EXPECT_EQ(messages.keychainFailures, QStringList {QStringLiteral("YouTube")});
    EXPECT_EQ(window.y2bLoginedName()->text(), QStringLiteral("maker@example.com"));
    EXPECT_EQ(window.y2bLoginedName()->textFormat(), Qt::PlainText);
}

TEST_F(YoutubeShareWindowTest, CancelledSignInSheetLeavesNoSheetAndNoListener)
{
    QUrl page;
    // This browser only notes the page and never answers, which keeps the sign-in waiting until
    // the test cancels it.
    auto window = makeWindow([&](const QUrl& asked) { page = asked; });
    window->signInYoutube();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isValid(); }, 10000));
    QDialog* signIn = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("YouTubeSignInSheet") && widget->isVisible())
            signIn = qobject_cast<QDialog*>(widget);
    // The sheet is found by its object name among the visible top-level windows; without it there
    // is nothing to send Escape to.
    ASSERT_NE(signIn, nullptr);
    QTest::keyClick(signIn, Qt::Key_Escape);

    EXPECT_TRUE(QTest::qWaitFor([&] { return KDConfig::canShowFlowPlayAndFullButton(); }, 5000));
    EXPECT_FALSE(window->isVisible());
    // The browser's late answer finds nobody listening.
    QNetworkAccessManager browser;
    const QUrl back(QUrlQuery(page).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    QNetworkReply* late = browser.get(QNetworkRequest(QUrl(back.toString() + QStringLiteral("?code=c1"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return late->isFinished(); }, 5000));
    // The request must fail, since the loopback address stops listening when the sign-in is
    // cancelled.
    EXPECT_NE(late->error(), QNetworkReply::NoError);
    delete late;
    // The late code has not been exchanged for a token.
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/token")).isEmpty());
}

TEST_F(YoutubeShareWindowTest, CategoryListThatFailsLeavesPublishingImpossible)
{
    youtube.fault = [](const HttpRequest& request) -> std::optional<HttpAnswer> {
        if (request.url.path().contains(QLatin1String("videoCategories")))
            return HttpAnswer::json(403, R"({"error":{"message":"quota"}})");
        return std::nullopt;
    };
    storeAccount();
    auto window = makeWindow();
    window->signInYoutube();
    // The server records the request before the window has handled the refusal; the short wait
    // after this leaves time for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requestsTo(QStringLiteral("/youtube/v3/videoCategories")).isEmpty(); }, 10000));
    QTest::qWait(100);
    // The sheet stays up although the list failed; only its category choice and the publish button
    // are disabled.
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->btnPublish()->isEnabled());
    EXPECT_FALSE(window->categoryPopupBtn()->isEnabled());
}

TEST_F(YoutubeShareWindowTest, FailedUploadNamesTheErrorAndKeepsTheMovie)
{
    youtube.fault = [](const HttpRequest& request) -> std::optional<HttpAnswer> {
        // Only the transfer of the movie fails; requests with other methods are answered as usual,
        // so sign-in and categories work.
        if (request.method == "PUT")
            return HttpAnswer::json(503, R"({"error":{"message":"Backend Error"}})");
        return std::nullopt;
    };
    auto window = readyWindow();
    window->publish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.results.isEmpty(); }, 15000));
    EXPECT_EQ(messages.results.first().first, QStringLiteral("Youtube"));
    EXPECT_TRUE(messages.results.first().second.contains(QLatin1String("Backend Error")));
    EXPECT_FALSE(window->isVisible());
    // A failed upload does not remove the built movie, but it does count as ended.
    EXPECT_TRUE(QFile::exists(moviePath(QStringLiteral("~youtube_upload.mp4"))));
    EXPECT_EQ(uploadsEnded, 1);
}

TEST_F(YoutubeShareWindowTest, AMovieThatCannotBeReadEndsTheUploadWithItsError)
{
    auto window = readyWindow();
    // The build "succeeds" but leaves a folder where the movie should be.
    const QString path = moviePath(QStringLiteral("unreadable.mp4"));
    // WritingBuilder cannot open a folder for writing and reports success anyway, so the error
    // appears only when the window reads the movie for the upload.
    ASSERT_TRUE(QDir().mkpath(path));
    window->setExportFilePath(path);
    window->publish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.results.isEmpty(); }, 15000));
    EXPECT_EQ(messages.results.first().first, QStringLiteral("Youtube"));
    EXPECT_TRUE(messages.results.first().second.contains(QLatin1String("cannot be read")));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isUploading());
    // The movie is found unreadable before any of it is sent.
    EXPECT_EQ(youtube.transfers, 0);
    EXPECT_EQ(uploadsEnded, 1);
}

TEST_F(YoutubeShareWindowTest, CancelPausesTheUploadAndAsks)
{
    YoutubeShareWindowController* current = nullptr;
    youtube.onStored = [&](qint64 held) {
        // At 262144 of 307205 bytes the upload is still under way, with 45061 to go. `current` is
        // null until the window is ready, so the hook does nothing before then.
        if (held == 256 * 1024 && current)
            current->cancelExport();
    };
    auto window = readyWindow();
    current = window.get();
    window->publish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.stopQuestion != nullptr; }, 15000));
    // An unchanged count after 100 ms shows that the upload rests while the question is open,
    // instead of running on behind it.
    const int sent = youtube.transfers;
    QTest::qWait(100);
    EXPECT_EQ(youtube.transfers, sent);
    EXPECT_EQ(uploadsEnded, 0);

    // No: the upload goes on where it stopped.
    current = nullptr;
    // Emptied before it is called, so the wait for a second question cannot be met by this one.
    std::exchange(messages.stopQuestion, nullptr)(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.openAnswer != nullptr; }, 15000));
    EXPECT_EQ(youtube.stored, movie);

    // Yes: the upload ends, the sheet closes, nothing is reported and the movie stays.
    messages.openAnswer = nullptr;
    auto second = readyWindow();
    current = second.get();
    second->publish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.stopQuestion != nullptr; }, 15000));
    std::exchange(messages.stopQuestion, nullptr)(true);
    // Checked right after the answer, without a wait: stopping closes the sheet before the
    // callback returns.
    EXPECT_FALSE(second->isVisible());
    EXPECT_FALSE(second->isUploading());
    QTest::qWait(100);
    // Only the first piece of the second upload is there, so nothing was sent after the stop.
    EXPECT_EQ(youtube.stored.size(), 256 * 1024);
    EXPECT_EQ(messages.openAnswer, nullptr);
    EXPECT_TRUE(messages.results.isEmpty());
    EXPECT_TRUE(QFile::exists(moviePath(QStringLiteral("~youtube_upload.mp4"))));
    // One for the upload that went on to its end and one for the stopped one: stopping counts as
    // an end too.
    EXPECT_EQ(uploadsEnded, 2);
}

} // namespace
