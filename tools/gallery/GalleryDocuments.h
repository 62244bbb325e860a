#pragma once
// The documents behind the gallery's windows: questions answered at once (a save path when one
// is set), a progress sheet that shows nothing, and the controller making the program's documents.

#include <HBDocument.h>
#include <MyDocumentController.h>

#include <optional>

class GalleryQuestions final : public DocumentQuestions {
public:
    void askToSave(std::function<void(SaveAnswer)> answered) override { answered(SaveAnswer::Cancel); }
    std::optional<QString> chooseProjectToOpen() override { return std::nullopt; }
    std::optional<QString> chooseProjectSavePath(const QString&) override { return savePath; }
    bool offerRecovery(const RecoveryCopy&) override { return false; }
    ChangedFileAnswer askToSaveOverChangedFile(const QString&) override { return ChangedFileAnswer::Cancel; }
    void showError(const QString&) override { }
    void openURL(const QString&) override { }

    std::optional<QString> savePath;
};

class GalleryProgress final : public MergeProgress {
public:
    void start(const QString&) override { }
    void close() override { }
};

struct GalleryDocuments {
    GalleryQuestions questions;
    GalleryProgress progress;
    MyDocumentController controller {{questions,
                                      [this](SlideshowArrayPtr slideshows) {
                                          return std::make_unique<HBDocument>(std::move(slideshows),
                                                                              Document::Parts {progress, questions});
                                      },
                                      {}}};
};
