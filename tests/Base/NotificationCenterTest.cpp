/*
 * Posts names through a center and records who hears them. The object returned by addObserver
 * holds the registration: resetting or destroying it ends delivery, and moving it passes the
 * registration on.
 */
#include "NotificationCenter.h"

#include <gtest/gtest.h>

#include <QStringList>

TEST(NotificationCenterTest, DeliversByNameUntilTheObservationEnds)
{
    mv::NotificationCenter center;
    QStringList heard;
    auto first = center.addObserver(QStringLiteral("a"), [&](const QString& name) { heard << name + QStringLiteral("1"); });
    auto second = center.addObserver(QStringLiteral("b"), [&](const QString& name) { heard << name + QStringLiteral("2"); });

    center.post(QStringLiteral("a"));
    center.post(QStringLiteral("c"));
    first.reset();
    center.post(QStringLiteral("a"));
    {
        // The move keeps the registration alive, and leaving this block ends it, so only the first
        // post of b is heard.
        auto moved = std::move(second);
        center.post(QStringLiteral("b"));
    }
    center.post(QStringLiteral("b"));

    EXPECT_EQ(heard, QStringList({QStringLiteral("a1"), QStringLiteral("b2")}));
}

TEST(NotificationCenterTest, AnObserverRemovedDuringAPostIsNotCalledAfterwards)
{
    mv::NotificationCenter center;
    int laterCalls = 0;
    // Declared first because the callback below captures it. That callback is registered earlier,
    // so it runs before the observer it removes.
    mv::NotificationCenter::Observation later;
    auto first = center.addObserver(QStringLiteral("n"), [&](const QString&) { later.reset(); });
    later = center.addObserver(QStringLiteral("n"), [&](const QString&) { ++laterCalls; });

    center.post(QStringLiteral("n"));

    EXPECT_EQ(laterCalls, 0);
}
