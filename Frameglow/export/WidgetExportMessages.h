#pragma once
// The build sheet's messages as message boxes: the cancel question modal to the whole program,
// the others as sheets on the document's window. Each box deletes itself when answered.

#include "ExportMessages.h"

#include <QPointer>
#include <QWidget>

class WidgetExportMessages final : public ExportMessages {
public:
    // `window`: the document's window (the active window when none).
    explicit WidgetExportMessages(QWidget* window = nullptr);

    void askToStop(std::function<void(bool stop)> answered) override;
    void offerToShow(const QString& path, std::function<void(bool show)> answered) override;
    void showFailure(const QString& reason) override;
    void showHandoffError(const QString& title, const QString& message) override;

private:
    QWidget* window() const;

    QPointer<QWidget> window_;
};
