#pragma once
// The document's questions as the program puts them: the save question as an application-modal
// alert, the open and save panels as file dialogs, errors as an alert sheet on the window.

#include "DocumentPorts.h"

#include <QPointer>
#include <QWidget>



class WidgetDocumentQuestions final : public DocumentQuestions {
public:
    // The window the panels and sheets belong to; none until the window exists.
    void setWindow(QWidget* window) { window_ = window; }

    void askToSave(std::function<void(SaveAnswer)> answered) override;
    std::optional<QString> chooseProjectToOpen() override;
    std::optional<QString> chooseProjectSavePath(const QString& suggestedName) override;
    bool offerRecovery(const RecoveryCopy& copy) override;
    ChangedFileAnswer askToSaveOverChangedFile(const QString& path) override;
    void showError(const QString& message) override;
    void openURL(const QString& url) override;

private:
    QPointer<QWidget> window_;
};

// The shared progress sheet of the program, for the merge of an opened project.
class SheetMergeProgress final : public MergeProgress {
public:
    void start(const QString& message) override;
    void close() override;
};
