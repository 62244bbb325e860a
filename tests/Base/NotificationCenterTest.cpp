#include "NotificationCenter.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(NotificationCenterTest, DeliversByNameAndSenderOnThePostingThread)
{
    mv::NotificationCenter center;
    int sender = 0;
    int other = 0;
    std::vector<QString> seen;
    std::thread::id deliveredOn;
    center.addObserver(&seen, QStringLiteral("Changed"), nullptr, [&](const mv::Notification& n) {
        seen.push_back(n.name + n.userInfo.value(QStringLiteral("k")).toString());
        deliveredOn = std::this_thread::get_id();
    });
    center.addObserver(&sender, QStringLiteral("Changed"), &sender,
                       [&](const mv::Notification&) { seen.push_back(QStringLiteral("from sender")); });

    center.post(QStringLiteral("Other"));
    center.post(QStringLiteral("Changed"), &other, {{QStringLiteral("k"), QStringLiteral("1")}});
    EXPECT_EQ(seen, (std::vector<QString> {QStringLiteral("Changed1")}));
    center.post(QStringLiteral("Changed"), &sender);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back(), QStringLiteral("from sender"));

    std::thread poster([&] { center.post(QStringLiteral("Changed")); });
    const auto posterId = poster.get_id();
    poster.join();
    EXPECT_EQ(deliveredOn, posterId);

    center.removeObserver(&seen);
    center.post(QStringLiteral("Changed"), &sender);
    EXPECT_EQ(seen.size(), 5u); // only the sender's observer is left
}

TEST(NotificationCenterTest, AnObserverMayRemoveItselfWhileCalled)
{
    mv::NotificationCenter center;
    int calls = 0;
    center.addObserver(&calls, QStringLiteral("Once"), nullptr, [&](const mv::Notification&) {
        ++calls;
        center.removeObserver(&calls);
    });
    center.post(QStringLiteral("Once"));
    center.post(QStringLiteral("Once"));
    EXPECT_EQ(calls, 1);
}

} // namespace
