/*
 * Checks the functions that turn typed texts into upload requests, and outside answers and numbers
 * into texts for the user. Each test calls them directly with literal input and compares what they
 * return. No window, server or shared fixture is involved, so the tests do not depend on their
 * order.
 */
#include <UploadRules.h>

#include <Localization.h>

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace UploadRules;

TEST(UploadRulesTest, VideoResourceTrimsTheWholeTextsAndLeavesOutWhatIsEmpty)
{
    // Trimming takes spaces and tabs off both ends, while the line break inside the description
    // stays. The keywords are trimmed as one text and then cut at the commas: " travel, family
    // ,2013 " becomes "travel", " family " and "2013".
    const QJsonObject full = videoResource(QStringLiteral(" \tMy trip\t "), QStringLiteral("  line one\nline two \t"),
                                           QStringLiteral(" travel, family ,2013 "), true, QStringLiteral("19"));
    const QJsonObject snippet = full.value(QStringLiteral("snippet")).toObject();
    EXPECT_EQ(snippet.value(QStringLiteral("title")).toString(), QStringLiteral("My trip"));
    EXPECT_EQ(snippet.value(QStringLiteral("description")).toString(), QStringLiteral("line one\nline two"));
    // The pieces keep their own spaces: only the whole text is trimmed.
    EXPECT_EQ(snippet.value(QStringLiteral("tags")).toArray(),
              QJsonArray({QStringLiteral("travel"), QStringLiteral(" family "), QStringLiteral("2013")}));
    EXPECT_EQ(snippet.value(QStringLiteral("categoryId")).toString(), QStringLiteral("19"));
    EXPECT_EQ(full.value(QStringLiteral("status")).toObject().value(QStringLiteral("privacyStatus")).toString(),
              QStringLiteral("private"));

    const QJsonObject bare = videoResource(QStringLiteral("   "), QStringLiteral(" \t "), QString(), false, std::nullopt);
    const QJsonObject bareSnippet = bare.value(QStringLiteral("snippet")).toObject();
    EXPECT_EQ(bareSnippet.value(QStringLiteral("title")).toString(), QString());
    // The keys are looked up with contains because toString gives the same empty string for a
    // missing key as for an empty value.
    EXPECT_FALSE(bareSnippet.contains(QStringLiteral("description")));
    EXPECT_FALSE(bareSnippet.contains(QStringLiteral("tags")));
    EXPECT_FALSE(bareSnippet.contains(QStringLiteral("categoryId")));
    EXPECT_EQ(bare.value(QStringLiteral("status")).toObject().value(QStringLiteral("privacyStatus")).toString(),
              QStringLiteral("public"));
}

TEST(UploadRulesTest, FacebookDictionaryAlwaysNamesTheVideoAndCarriesTheMovieUnderItsFileName)
{
    const QString path = QStringLiteral("/cache/montavio/~facebook_upload.mp4");
    // A title of blanks is trimmed to an empty one. The path is stored under its last component,
    // here "~facebook_upload.mp4".
    const QVariantMap sent = facebookUploadDictionary(QStringLiteral("   "), QString(), path, true);
    EXPECT_EQ(sent.value(QStringLiteral("title")).toString(), QString());
    EXPECT_TRUE(sent.contains(QStringLiteral("description")));
    EXPECT_EQ(sent.value(QStringLiteral("file")).toString(), QStringLiteral("video"));
    EXPECT_EQ(sent.value(QStringLiteral("~facebook_upload.mp4")).toString(), path);

    const QVariantMap unread = facebookUploadDictionary(QStringLiteral("t"), QStringLiteral("d"), path, false);
    // With false the movie's entry is left out. QVariantMap sorts its keys, so the expected list
    // is alphabetical.
    EXPECT_EQ(unread.keys(), (QStringList {QStringLiteral("description"), QStringLiteral("file"), QStringLiteral("title")}));
}

TEST(UploadRulesTest, AnswersOfTheOutsideWorld)
{
    // A known extension wins over the fallback in the second argument; an unknown one returns that
    // fallback.
    EXPECT_EQ(MIMETypeForFilename(QStringLiteral("~youtube_upload.mp4"), QStringLiteral("x/y")), QStringLiteral("video/mp4"));
    EXPECT_EQ(MIMETypeForFilename(QStringLiteral("movie.zzqqxx"), QStringLiteral("video/mp4")), QStringLiteral("video/mp4"));

    EXPECT_EQ(facebookUserName(QStringLiteral(R"({"id":"1","name":"Ada"})")), QStringLiteral("Ada"));
    // A missing name, a name that is not a string and text that is not JSON all end in the same
    // fallback word.
    EXPECT_EQ(facebookUserName(QStringLiteral(R"({"id":"1"})")), QStringLiteral("Unknow"));
    EXPECT_EQ(facebookUserName(QStringLiteral(R"({"name":42})")), QStringLiteral("Unknow"));
    EXPECT_EQ(facebookUserName(QStringLiteral("not json")), QStringLiteral("Unknow"));

    // An identifier cannot change where the address leads.
    EXPECT_EQ(watchAddress(QStringLiteral("Vid_1")).toString(), QStringLiteral("https://www.youtube.com/watch?v=Vid_1"));
    // Left unescaped, "&" would start another query item and "#" a fragment; the empty fragment
    // shows that "#" stayed inside the identifier.
    EXPECT_EQ(watchAddress(QStringLiteral("a&b#c")).host(), QStringLiteral("www.youtube.com"));
    EXPECT_EQ(watchAddress(QStringLiteral("a&b#c")).fragment(), QString());
}

TEST(UploadRulesTest, ProgressAndTimeTexts)
{
    // "%%" gives one percent sign and uses up no argument, so "9 s" still goes to "%@".
    EXPECT_EQ(formatText(QStringLiteral("%ld%%, %@ left"), {QStringLiteral("25"), QStringLiteral("9 s")}),
              QStringLiteral("25%, 9 s left"));
    EXPECT_EQ(uploadingText(37), QStringLiteral("Uploading: 37%"));
    // Inserted text is not scanned again: the "%@" from the first argument stays, and "b" goes to
    // the template's second place.
    EXPECT_EQ(formatText(QStringLiteral("%@ of %@"), {QStringLiteral("%@"), QStringLiteral("b")}), QStringLiteral("%@ of b"));
    // A quarter after 10 s: 10 s gone, 30 s to go.
    const QString quarter = timeText(0.25, 10);
    EXPECT_TRUE(quarter.contains(QLatin1String("0:10"))) << quarter.toStdString();
    EXPECT_TRUE(quarter.contains(QLatin1String("0:30"))) << quarter.toStdString();
    // No progress gives no rate to reckon with, so the time left reads 0:00 beside the 5 s gone.
    const QString none = timeText(0, 5);
    EXPECT_TRUE(none.contains(QLatin1String("0:05"))) << none.toStdString();
    EXPECT_TRUE(none.contains(QLatin1String("0:00"))) << none.toStdString();
}
