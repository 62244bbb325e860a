#pragma once
// The output settings beside the save panel of a plain movie build: the export type (its icon,
// its resolutions, the panel's file types following it), the resolution and one of four quality
// steps. Every choice is remembered when it is made; the document reads the format, size and
// quality when the panel is confirmed.

#include "OutputSettings.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;

// The save panel as the view keeps its file types in step.
class OutputSavePanel {
public:
    virtual ~OutputSavePanel() = default;
    virtual QStringList allowedFileTypes() const = 0;
    virtual void setAllowedFileTypes(const QStringList& types) = 0;
};

class OutputSettingViewController final : public QWidget {
    Q_OBJECT

public:
    // `pannel` may be null and must outlive the view; `types` default to "ExportConfig".
    explicit OutputSettingViewController(OutputSavePanel* pannel, QWidget* parent = nullptr,
                                         std::vector<ExportType> types = OutputSettings::exportConfig());

    OutputSavePanel* pannel() const { return pannel_; }

    // Empty texts and an empty size when no type is selected.
    QString selectExtension() const;
    QString selectFormat() const;
    QSizeF selectResolution() const;
    int32_t selectQuality() const { return quality_; }

    void exportTypeChange();
    void resolutionChange();
    void qualityChange();

    static QStringList allowExtensions();

    QComboBox* exportTypePopUpButton() const { return exportTypePopUpButton_; }
    QComboBox* resolutionPopUpButton() const { return resolutionPopUpButton_; }
    QButtonGroup* qualityMatrix() const { return qualityMatrix_; }

private:
    void awakeFromNib();
    void initLanguage();
    const ExportType* selectedType() const;

    OutputSavePanel* pannel_;
    const std::vector<ExportType> exportConfig_;
    int32_t quality_ = OutputSettings::kDefaultQuality;

    QLabel* typeLabel_ = nullptr;
    QLabel* resolutionLabel_ = nullptr;
    QLabel* qualityLabel_ = nullptr;
    QComboBox* exportTypePopUpButton_ = nullptr;
    QComboBox* resolutionPopUpButton_ = nullptr;
    QButtonGroup* qualityMatrix_ = nullptr;
};
