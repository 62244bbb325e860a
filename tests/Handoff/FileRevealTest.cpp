/*
 * Checks how revealFile falls back from selecting a file to opening its folder, using a fake that
 * notes each request.
 */
#include <FileReveal.h>

#include <QUrl>

#include <gtest/gtest.h>

namespace {

class FakeRevealer final : public FileRevealer {
public:
    explicit FakeRevealer(bool fileManagerAnswers)
        : answers_(fileManagerAnswers)
    {
    }
    // Answers before returning, so the test can look at the lists right after revealFile without
    // an event loop.
    void showItems(const QString& fileUrl, std::function<void(bool)> answered) override
    {
        shown.append(fileUrl);
        answered(answers_);
    }
    bool openFolder(const QString& folder) override
    {
        opened.append(folder);
        return true;
    }

    QStringList shown;
    QStringList opened;

private:
    bool answers_;
};

} // namespace

TEST(FileRevealTest, SelectsTheFileElseOpensItsFolder)
{
    // An unescaped # would begin the URL's fragment, and toLocalFile would then lose "1.mov".
    const QString path = QStringLiteral("/tmp/My Movies/a #1.mov");
    FakeRevealer withManager(true);
    revealFile(path, withManager);
    ASSERT_EQ(withManager.shown.size(), 1);
    EXPECT_EQ(QUrl(withManager.shown.first()).toLocalFile(), path);
    EXPECT_TRUE(withManager.opened.isEmpty());

    FakeRevealer withoutManager(false);
    revealFile(path, withoutManager);
    EXPECT_EQ(withoutManager.opened, QStringList {QStringLiteral("/tmp/My Movies")});
}
