#pragma once
// The system's requests to end the program (SIGTERM at logout or shutdown, SIGINT from a
// terminal, SIGHUP when the terminal goes) turned into a signal on the main thread, so that they
// take the same road as Quit, only without questions. A second request while the first is being
// handled ends the program at once, as the system's default would.

#include <QObject>

class QSocketNotifier;

class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    // One at a time: the handlers are the process's.
    explicit TerminationSignals(QObject* parent = nullptr);
    // Gives the system's default handling back.
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    QSocketNotifier* notifier_ = nullptr;
};
