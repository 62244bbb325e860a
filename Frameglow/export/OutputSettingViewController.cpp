/*
 * Offers export type, resolution and quality, and stores a choice as soon as it is made, so that a
 * later view can start from it. The constructor builds the widgets, then awakeFromNib restores the
 * stored choices through the same change methods that answer the user's clicks. A change of type
 * refills the resolutions and updates the save panel's file types. The select methods for
 * extension, format and resolution read the widgets at the time of the call.
 */
#include "OutputSettingViewController.h"

#include <KDSkin.h>
#include <Localization.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

constexpr int kIconSide = 16;
// Indexed by the column, which is also the button's id in qualityMatrix_; the order must match the
// columns that OutputSettings stores.
constexpr const char* kQualityKeys[] = {"Lan_Low", "Lan_Normal", "Lan_High", "Lan_Best"};
// The column selected until the user chose one.
constexpr int kDefaultQualityColumn = 1;

} // namespace

// The panel may be null, and then no file types are passed on. Otherwise the view keeps the
// pointer and uses it at each change of type, so the panel must stay alive as long as the view can
// change.
OutputSettingViewController::OutputSettingViewController(OutputSavePanel* pannel, QWidget* parent,
                                                         std::vector<ExportType> types)
    : QWidget(parent)
    , pannel_(pannel)
    , exportConfig_(std::move(types))
{
    setObjectName(QStringLiteral("OutputSettingViewController"));
    typeLabel_ = new QLabel(this);
    resolutionLabel_ = new QLabel(this);
    qualityLabel_ = new QLabel(this);
    exportTypePopUpButton_ = new QComboBox(this);
    exportTypePopUpButton_->setIconSize(QSize(kIconSide, kIconSide));
    resolutionPopUpButton_ = new QComboBox(this);
    qualityMatrix_ = new QButtonGroup(this);
    auto* cells = new QHBoxLayout;
    for (int column = 0; column < 4; ++column) {
        auto* cell = new QRadioButton(this);
        qualityMatrix_->addButton(cell, column);
        cells->addWidget(cell);
    }
    qualityMatrix_->button(kDefaultQualityColumn)->setChecked(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(typeLabel_, 0, 0, Qt::AlignRight);
    layout->addWidget(exportTypePopUpButton_, 0, 1);
    layout->addWidget(resolutionLabel_, 1, 0, Qt::AlignRight);
    layout->addWidget(resolutionPopUpButton_, 1, 1);
    layout->addWidget(qualityLabel_, 2, 0, Qt::AlignRight);
    layout->addLayout(cells, 2, 1);
    layout->setColumnStretch(1, 1);

    // Needs all widgets in place. The signals connected below come from user actions only, so
    // restoring calls the change methods itself.
    awakeFromNib();
    connect(exportTypePopUpButton_, &QComboBox::activated, this, [this] { exportTypeChange(); });
    connect(resolutionPopUpButton_, &QComboBox::activated, this, [this] { resolutionChange(); });
    connect(qualityMatrix_, &QButtonGroup::idClicked, this, [this] { qualityChange(); });
}

void OutputSettingViewController::initLanguage()
{
    typeLabel_->setText(mv::localizedString(QStringLiteral("Lan_Export_Type")));
    resolutionLabel_->setText(mv::localizedString(QStringLiteral("Lan_Resolution")));
    qualityLabel_->setText(mv::localizedString(QStringLiteral("Lan_Quality")));
    for (int column = 0; column < 4; ++column)
        qualityMatrix_->button(column)->setText(mv::localizedString(QLatin1String(kQualityKeys[column])));
}

void OutputSettingViewController::awakeFromNib()
{
    initLanguage();
    for (const ExportType& type : exportConfig_) {
        const QImage icon = type.icon.isEmpty() ? QImage() : KDSkin::imageNamed(type.icon);
        exportTypePopUpButton_->addItem(
            icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon.scaled(kIconSide, kIconSide, Qt::KeepAspectRatio,
                                                                           Qt::SmoothTransformation))),
            type.title);
    }
    // With no type to select, the index becomes -1: exportTypeChange then returns at once, the
    // resolutions stay empty and the panel keeps its file types.
    const auto selected = OutputSettings::typeToSelect(exportConfig_, OutputSettings::storedExportType());
    exportTypePopUpButton_->setCurrentIndex(selected ? static_cast<int>(*selected) : -1);
    exportTypeChange();
    if (const auto column = OutputSettings::storedQualityColumn()) {
        // A stored column without a button, such as 7, leaves the default column checked, and
        // qualityChange then stores that one instead.
        if (QAbstractButton* cell = qualityMatrix_->button(static_cast<int>(*column)))
            cell->setChecked(true);
        qualityChange();
    } else {
        // Nothing is stored here, so the default remains unsaved until the user clicks a quality.
        quality_ = OutputSettings::kDefaultQuality;
    }
}

const ExportType* OutputSettingViewController::selectedType() const
{
    const int index = exportTypePopUpButton_->currentIndex();
    // The combo box gives -1 when nothing is selected. Its items were added in the order of
    // exportConfig_, so an index serves for both; the pointer points into that vector.
    return index >= 0 && static_cast<size_t>(index) < exportConfig_.size() ? &exportConfig_[static_cast<size_t>(index)]
                                                                           : nullptr;
}

void OutputSettingViewController::exportTypeChange()
{
    const ExportType* type = selectedType();
    if (!type)
        return;
    OutputSettings::storeExportType(type->title);
    // Clearing and refilling change the current index several times; blocking keeps those passing
    // states from any listener of the combo box.
    const QSignalBlocker blocker(resolutionPopUpButton_);
    resolutionPopUpButton_->clear();
    resolutionPopUpButton_->addItems(type->resolutions);
    // Resolutions are stored under the type's title, so each type gets its own last choice back. A
    // text that isn't in the list leaves the first entry selected.
    resolutionPopUpButton_->setCurrentText(
        OutputSettings::resolutionToSelect(*type, OutputSettings::storedResolution(type->title)));
    if (pannel_)
        pannel_->setAllowedFileTypes(OutputSettings::allowedTypesAfterChoosing(type->extension, pannel_->allowedFileTypes()));
}

void OutputSettingViewController::resolutionChange()
{
    if (const ExportType* type = selectedType())
        OutputSettings::storeResolution(type->title, resolutionPopUpButton_->currentText());
}

void OutputSettingViewController::qualityChange()
{
    const int column = qualityMatrix_->checkedId();
    // checkedId is -1 when no button is checked; the current quality goes along as the second
    // argument for that case, and nothing is stored.
    quality_ = OutputSettings::qualityForColumn(column, quality_);
    if (column >= 0)
        OutputSettings::storeQualityColumn(column);
}

QString OutputSettingViewController::selectExtension() const
{
    const ExportType* type = selectedType();
    // An empty extension tells MovieSavePanel::moviePath to add none.
    return type ? type->extension : QString();
}

QString OutputSettingViewController::selectFormat() const
{
    const ExportType* type = selectedType();
    return type ? type->format : QString();
}

QSizeF OutputSettingViewController::selectResolution() const
{
    return OutputSettings::sizeFromResolution(resolutionPopUpButton_->currentText());
}

QStringList OutputSettingViewController::allowExtensions()
{
    return {QStringLiteral("mov"), QStringLiteral("m4v"), QStringLiteral("mp4"), QStringLiteral("avi")};
}
