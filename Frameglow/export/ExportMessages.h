#pragma once
// The questions and messages of the build sheet: the cancel question (put to the whole program,
// while the build is paused), the offer to show the finished movie, the failure sheet and the
// disc program's error panel. The program shows message boxes; tests give fakes that record and
// answer. None of them blocks the caller: answers come later on the main thread.

#include <QString>

#include <functional>

class ExportMessages {
public:
    virtual ~ExportMessages() = default;
    // "Lan_build_Movie" / "Lan_CancelTip" with "Lan_Yes" and "Lan_No"; answers whether to stop.
    virtual void askToStop(std::function<void(bool stop)> answered) = 0;
    // "Lan_Succeed_movie" / "Lan_BrowserTip" with "Lan_Browse" and "Lan_Later".
    virtual void offerToShow(const QString& path, std::function<void(bool show)> answered) = 0;
    // "Lan_FailedToBuild" with the reason (empty when there is none).
    virtual void showFailure(const QString& reason) = 0;
    // The hand-off's error panel.
    virtual void showHandoffError(const QString& title, const QString& message) = 0;
};
