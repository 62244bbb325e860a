// The upload windows' message boxes show what a server sent as plain text: no markup, no link.
#include <WidgetUploadMessages.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Null means no box is up yet, which lets the caller poll with it; hidden boxes are passed over.
QMessageBox* shownBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

TEST(UploadMessagesTest, ServerTextsAreShownAsPlainText)
{
    const QString forged = QStringLiteral("Your account is locked. <a href=\"https://evil.example\">Sign in here</a>");
    WidgetUploadMessages messages;
    const std::function<void()> shows[] = {
        [&] { messages.showLoginFailed(forged); },
        [&] { messages.showUploadResult(QStringLiteral("Youtube"), forged); },
    };
    for (const auto& show : shows) {
        show();
        QMessageBox* box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (box = shownBox()) != nullptr; }, 5000));
        bool found = false;
        // The box may hold labels other than the one with the message, so the host name in the
        // text picks the right one. Without `found` the loop would pass even if no label carried
        // the text.
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->text().contains(QLatin1String("evil.example")))
                continue;
            found = true;
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_FALSE(label->openExternalLinks());
        }
        EXPECT_TRUE(found);
        box->close();
        // Deleted before the next pass, so that shownBox cannot hand out the first message's box
        // for the second.
        delete box;
    }
}

} // namespace
