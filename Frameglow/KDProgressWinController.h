#pragma once
// The one progress sheet of the application: a message, a bar (spinning or with a percentage)
// and, when the work allows it, a Cancel button whose press the worker polls. Start and close
// may be called from any thread; the sheet and its controls are only touched on the main
// thread. The sheet hangs on the document's window, which then takes no input.

#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

class KDProgressWinController {
public:
    // The one instance; the first call makes the sheet on the main thread and waits for it.
    static KDProgressWinController& shareProgressController();
    // Lets go of the instance; the next call to shareProgressController makes a new one.
    static void destroyProgressController();

    // The window the sheet hangs on (main thread); none: the sheet is a window of its own.
    void setWindowForSheets(QWidget* window);

    // Starts a run: clears the cancel flag, hides Cancel, and shows the sheet with `message`
    // before returning.
    void startUpProgressWin(const QString& message, const QString& title, bool indeterminate);
    // Percent 0..100; the first value turns a spinning bar into one with a value.
    void updateProgressWinValue(double percent);
    void updateProgressWinMessage(const QString& message);
    void updateProgressWinNeedCancel(bool needCancel);

    // Whether Cancel was pressed during the current run.
    bool bCanceled() const { return canceled_.load(); }
    // The Cancel button's action.
    void cancel() { canceled_.store(true); }

    // Ends the run: the sheet closes on the main thread, and the cancel flag is cleared.
    void closeProgressWin();

    // The sheet and its controls, for the main thread.
    QDialog* window() const;
    QProgressBar* progressBar() const;
    QLabel* progressText() const;
    QPushButton* cancelButton() const;

    ~KDProgressWinController();
    KDProgressWinController(const KDProgressWinController&) = delete;
    KDProgressWinController& operator=(const KDProgressWinController&) = delete;

private:
    KDProgressWinController();

    // Main-thread halves.
    void makeWindow();
    void showProgress(const QString& message, const QString& title, bool indeterminate);
    void closeProgress(uint64_t run);

    QPointer<QDialog> window_;
    QPointer<QLabel> text_;
    QPointer<QProgressBar> bar_;
    QPointer<QPushButton> cancelButton_;
    QPointer<QWidget> windowForSheets_;
    std::atomic<bool> canceled_ {false};
    std::atomic<bool> needCancel_ {false};
    // Counts the runs, so that a close queued before a newer start leaves that start's sheet up.
    std::atomic<uint64_t> run_ {0};
};
