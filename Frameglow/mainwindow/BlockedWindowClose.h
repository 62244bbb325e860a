#pragma once
// The window manager's close button on a window that a modal sheet blocks (the main window under
// the build sheet): the toolkit drops such a close without a word. This watch hears it on X11
// and hands it on, so that the program can say what stands in the way and ask. Elsewhere it
// hears nothing.

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

class BlockedWindowClose final : public QAbstractNativeEventFilter {
public:
    // `asked` runs on the main thread, after the event is handled, when the window manager asks
    // `window` to close while a modal window blocks it.
    BlockedWindowClose(QWidget& window, std::function<void()> asked);
    ~BlockedWindowClose() override;
    BlockedWindowClose(const BlockedWindowClose&) = delete;
    BlockedWindowClose& operator=(const BlockedWindowClose&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QPointer<QWidget> window_;
    std::function<void()> asked_;
    uint32_t protocolsAtom_ = 0;
    uint32_t deleteAtom_ = 0;
};
