/*
 * Changes a small observed object from one or more threads and checks what its observers receive,
 * on which thread, and whether they may call back or unregister meanwhile. A setter updates the
 * fields under the mutex, releases it and then notifies, and the observers run inside that setter
 * call. Observers are registered by plain pointer, so each test removes them, or has them remove
 * themselves, before they are destroyed.
 */
#include "Observable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A small observed object the way model classes are built: a value and a list under one lock,
// observers told after the lock is released.
class Counter final : public mv::Observable {
public:
    Counter() = default;
    // Copies only the value, through the locking getter, since other may be changing on another
    // thread. The mutex cannot be copied, and the list of the copy starts empty.
    Counter(const Counter& other)
        : mv::Observable(other)
        , value_(other.value())
    {
    }

    // The keys this object may notify under; with an observer registered, another key ends the
    // process, as the death test shows with colour.
    QStringList observedKeys() const override { return {QStringLiteral("value"), QStringLiteral("items")}; }

    int value() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }

    // Swaps the values under one lock, so a notification carries exactly the value its own write
    // replaced, even with several setters at once.
    void setValue(int value)
    {
        int old;
        {
            std::lock_guard lock(mutex_);
            old = value_;
            value_ = value;
        }
        notifyValue(QStringLiteral("value"), old, value);
    }

    void append(int item)
    {
        int64_t index;
        {
            std::lock_guard lock(mutex_);
            // The size before the push is the position of the new item: 0 for the first append.
            index = static_cast<int64_t>(items_.size());
            items_.push_back(item);
        }
        notifyList<int>(QStringLiteral("items"), mv::ChangeKind::Insertion, index, nullptr, &item);
    }

    void tell(const QString& key) { notifyValue(key, 0, 1); }

private:
    mutable std::mutex mutex_;
    int value_ = 0;
    std::vector<int> items_;
};

// Keeps every notification without a lock, so tests read seen only after the changing thread has
// been joined.
struct Recorder final : mv::Observer {
    struct Seen {
        QString key;
        mv::ChangeKind kind;
        std::thread::id thread;
        std::any oldValue, newValue;
        std::vector<int64_t> indexes;
        std::vector<std::any> newItems;
    };
    void observeValue(const QString& key, mv::Observable&, const mv::Change& change) override
    {
        seen.push_back({key, change.kind, std::this_thread::get_id(), change.oldValue, change.newValue,
                        change.indexes, change.newItems});
    }
    std::vector<Seen> seen;
};

TEST(ObservableTest, ChangesArriveOnTheChangingThreadWithOldAndNewValues)
{
    Counter counter;
    Recorder recorder;
    counter.addObserver(&recorder);
    counter.addObserver(&recorder); // registering twice is one registration

    std::thread::id changer;
    std::thread worker([&] {
        changer = std::this_thread::get_id();
        counter.setValue(5);
        counter.append(42);
    });
    worker.join();

    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[0].key, QStringLiteral("value"));
    EXPECT_EQ(recorder.seen[0].kind, mv::ChangeKind::Setting);
    EXPECT_EQ(recorder.seen[0].thread, changer);
    EXPECT_EQ(std::any_cast<int>(recorder.seen[0].oldValue), 0);
    EXPECT_EQ(std::any_cast<int>(recorder.seen[0].newValue), 5);
    EXPECT_EQ(recorder.seen[1].kind, mv::ChangeKind::Insertion);
    EXPECT_EQ(recorder.seen[1].indexes, std::vector<int64_t> {0});
    EXPECT_EQ(std::any_cast<int>(recorder.seen[1].newItems.at(0)), 42);

    counter.removeObserver(&recorder);
    counter.setValue(6);
    EXPECT_EQ(recorder.seen.size(), 2u);
}

// The observer reads the object back from another thread and waits for it: this only returns
// when the notification comes after the object's lock is released.
struct ReenteringObserver final : mv::Observer {
    void observeValue(const QString&, mv::Observable& object, const mv::Change&) override
    {
        auto& counter = static_cast<Counter&>(object);
        // get() blocks inside the notification. Were the mutex still held by setValue, the other
        // thread could not read the value and both would wait for ever.
        readBack = std::async(std::launch::async, [&counter] { return counter.value(); }).get();
    }
    int readBack = -1;
};

TEST(ObservableTest, ObserverMayReenterTheObjectFromAnotherThread)
{
    Counter counter;
    ReenteringObserver observer;
    counter.addObserver(&observer);
    counter.setValue(9);
    EXPECT_EQ(observer.readBack, 9);
    counter.removeObserver(&observer);
}

struct SelfRemovingObserver final : mv::Observer {
    void observeValue(const QString&, mv::Observable& object, const mv::Change&) override
    {
        ++calls;
        object.removeObserver(this);
    }
    int calls = 0;
};

TEST(ObservableTest, ObserverMayUnregisterInsideItsOwnCall)
{
    Counter counter;
    SelfRemovingObserver observer;
    counter.addObserver(&observer);
    counter.setValue(1);
    // The first change removed the observer in the middle of its own notification, so this one
    // finds nobody.
    counter.setValue(2);
    EXPECT_EQ(observer.calls, 1);
    EXPECT_FALSE(counter.hasObservers());
}

// Observers that unregister in their destructors while other threads notify them without pause:
// a use after free here is what the sanitizers catch.
struct ShortLivedObserver final : mv::Observer {
    explicit ShortLivedObserver(Counter& c)
        : counter(c)
    {
        // Notifications can arrive before the constructor returns, so registering comes last, when
        // both members are initialized.
        counter.addObserver(this);
    }
    // The destructor body runs before the members are destroyed, so they are still alive while the
    // observer is being removed.
    ~ShortLivedObserver() override { counter.removeObserver(this); }
    void observeValue(const QString&, mv::Observable&, const mv::Change& change) override
    {
        last = std::any_cast<int>(change.newValue);
    }
    Counter& counter;
    std::atomic<int> last {0};
};

TEST(ObservableTest, UnregisteringDuringANotificationStormIsClean)
{
    Counter counter;
    std::atomic<bool> stop {false};
    std::vector<std::thread> notifiers;
    for (int t = 0; t < 4; ++t) {
        notifiers.emplace_back([&] {
            int i = 0;
            while (!stop)
                counter.setValue(++i);
        });
    }
    // Creates and destroys 2000 observers one after another while the notifiers keep running;
    // yielding on every third varies how long an observer lives.
    std::thread churn([&] {
        for (int i = 0; i < 2000; ++i) {
            auto observer = std::make_unique<ShortLivedObserver>(counter);
            if (i % 3 == 0)
                std::this_thread::yield();
        }
    });
    churn.join();
    stop = true;
    for (auto& t : notifiers)
        t.join();
    EXPECT_FALSE(counter.hasObservers());
}

TEST(ObservableTest, CopiesStartWithoutObservers)
{
    Counter counter;
    Recorder recorder;
    counter.addObserver(&recorder);
    Counter copy(counter);
    copy.setValue(3);
    EXPECT_TRUE(recorder.seen.empty());
    EXPECT_FALSE(copy.hasObservers());
    counter.removeObserver(&recorder);
}

TEST(ObservableDeathTest, AKeyOutsideTheObservedListIsAProgrammingError)
{
    // The child process runs the test binary anew rather than continuing from a fork, which is
    // unreliable once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Counter counter;
    Recorder recorder;
    counter.addObserver(&recorder);
    EXPECT_DEATH(counter.tell(QStringLiteral("colour")), "observedKeys");
    counter.removeObserver(&recorder);
}

} // namespace
