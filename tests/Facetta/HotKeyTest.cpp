/*
 * Checks that the global hot keys registered through VRCommon turn key presses into notifications.
 * A fake backend keeps the registered keys in a list, and a simulated press hands the id of each
 * match to MyHotKeyHandler. The fixture observes the default notification centre and appends each
 * posted name to a list that the tests compare. The fake is installed before a test registers its
 * keys and is taken away after the four keys are unregistered.
 */
#include "VRCommon.h"

#include <NotificationCenter.h>

#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Global keys of a pretend desktop: registered keys can be pressed.
class FakeHotKeys final : public HotKeyBackend {
public:
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        HotKeyID id;
    };
    std::vector<Key> active;

    bool registerHotKey(HotKeyID id, Qt::Key key, Qt::KeyboardModifiers modifiers) override
    {
        // Duplicates are kept on purpose: a key held here twice would post twice per press, which
        // is how the test notices a second registration.
        active.push_back({key, modifiers, id});
        return true;
    }
    void unregisterHotKey(HotKeyID id) override
    {
        // An id is the pair of number and signature, so both must match; an id that is not in the
        // list removes nothing.
        std::erase_if(active, [&](const Key& k) { return k.id.id == id.id && k.id.signature == id.signature; });
    }
    // Calls the handler for every registered key that matches, as the desktop would.
    std::vector<HotKeyStatus> press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // Modifiers must match exactly. An empty answer means that no registered key matched,
        // which differs from an answer of NotHandled.
        std::vector<HotKeyStatus> answers;
        // The loop walks the live list, so an observer must not register or unregister keys while
        // a press is being delivered.
        for (const Key& k : active) {
            if (k.key == key && k.modifiers == modifiers)
                answers.push_back(MyHotKeyHandler(k.id));
        }
        return answers;
    }
};

class HotKeyTest : public testing::Test {
protected:
    void SetUp() override
    {
        VRCommon::setHotKeyBackend(keys);
        for (const QString* name : {&VRCommon::kStopCaptureNotification, &VRCommon::kExitKeyWindowNotification,
                                    &VRCommon::kStartCaptureNotification, &VRCommon::kPressFullScreenNotification}) {
            mv::NotificationCenter::defaultCenter().addObserver(
                this, *name, nullptr, [this](const mv::Notification& posted) { heard << posted.name; });
        }
    }
    void TearDown() override
    {
        VRCommon::unRegisterStopCaptureHotKey();
        VRCommon::unRegisterEscHotKey();
        VRCommon::unRegisterStartHotKey();
        VRCommon::unRegisterPressFullScreenCaptureHotKey();
        VRCommon::setHotKeyBackend(nullptr);
        // The observer lambdas capture the fixture, so they have to go before it is destroyed.
        mv::NotificationCenter::defaultCenter().removeObserver(this);
    }

    std::shared_ptr<FakeHotKeys> keys = std::make_shared<FakeHotKeys>();
    QStringList heard;
};

TEST_F(HotKeyTest, EachRegisteredKeyPostsItsNotificationOnceUntilUnregistered)
{
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    VRCommon::registerStartHotKey();
    VRCommon::registerStopCaptureHotKey();
    VRCommon::registerEscHotKey();
    VRCommon::registerPressFullScreenCaptureHotKey();

    EXPECT_EQ(keys->press(Qt::Key_O, ctrlShift), std::vector<HotKeyStatus> {HotKeyStatus::Handled});
    keys->press(Qt::Key_P, ctrlShift);
    keys->press(Qt::Key_Escape, Qt::NoModifier);
    keys->press(Qt::Key_F, ctrlShift);
    EXPECT_EQ(heard, QStringList({VRCommon::kStartCaptureNotification, VRCommon::kStopCaptureNotification,
                                  VRCommon::kExitKeyWindowNotification, VRCommon::kPressFullScreenNotification}));

    heard.clear();
    VRCommon::registerEscHotKey(); // registered again: still one notification per press
    keys->press(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(heard, QStringList({VRCommon::kExitKeyWindowNotification}));

    heard.clear();
    VRCommon::unRegisterStartHotKey();
    VRCommon::unRegisterEscHotKey();
    // The empty answer shows that the key has left the backend, not just that its notification was
    // held back.
    EXPECT_TRUE(keys->press(Qt::Key_O, ctrlShift).empty());
    keys->press(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(heard.isEmpty());
}

TEST_F(HotKeyTest, UnknownIdsAreNotHandledAndPostNothing)
{
    // No key is registered here, so the handler decides by the id alone: number 105 is refused
    // under the known signature, and number 103 under signature 0.
    EXPECT_EQ(MyHotKeyHandler({0x68746b33, 105}), HotKeyStatus::NotHandled);
    EXPECT_EQ(MyHotKeyHandler({0, 103}), HotKeyStatus::NotHandled);
    EXPECT_EQ(MyHotKeyHandler({0x68746b33, 103}), HotKeyStatus::Handled);
    EXPECT_EQ(heard, QStringList({VRCommon::kStartCaptureNotification}));
}

} // namespace
