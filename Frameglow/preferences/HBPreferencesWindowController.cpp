/*
 * Replaces the visible tab headers of the base window with a row of buttons that drive the same
 * tabs. A button's tag is at once its place in items_, the tab's index and the index into the tab
 * identifiers, so these orders must agree. Construction makes the buttons, windowDidLoad labels
 * them and marks the current one, and clicks then go through changeMediaType.
 */
#include "HBPreferencesWindowController.h"

#include <Localization.h>
#include <QBoxLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr const char* kTabLabelKeys[HBPreferencesWindowController::kTabCount] = {
    "Lan_ImageTabItem",
    "Lan_MovieTabItem",
    "Lan_AudioTabItem",
    "Lan_EffectTabItem",
    "Lan_TitleTabItem",
};

} // namespace

HBPreferencesWindowController* HBPreferencesWindowController::windowController(QWidget* parent)
{
    auto* controller = new HBPreferencesWindowController(parent);
    // The object deletes itself on closing, so the returned pointer must not be used after that.
    controller->setAttribute(Qt::WA_DeleteOnClose);
    // Runs after construction because it writes its labels into the buttons the constructor made.
    controller->windowDidLoad();
    return controller;
}

HBPreferencesWindowController::HBPreferencesWindowController(QWidget* parent)
    : PreferencesWindowController(parent)
{
    tabView()->tabBar()->hide();
    tabView()->setDocumentMode(true);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addStretch();
    for (int tag = 0; tag < kTabCount; ++tag) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setMinimumWidth(72);
        button->setProperty("tag", tag);
        connect(button, &QToolButton::clicked, this, [this, tag] { changeMediaType(tag); });
        items_[static_cast<size_t>(tag)] = button;
        row->addWidget(button);
    }
    row->addStretch();
    // Index 0 puts the row above the rest. The cast relies on the base class having installed a
    // box layout.
    static_cast<QBoxLayout*>(layout())->insertLayout(0, row);
}

void HBPreferencesWindowController::windowDidLoad()
{
    for (int index = 0; index < kTabCount && index < tabView()->count(); ++index) {
        const QString label = mv::localizedString(QLatin1String(kTabLabelKeys[index]));
        tabView()->setTabText(index, label);
        items_[static_cast<size_t>(index)]->setText(label);
    }
    PreferencesWindowController::windowDidLoad();
    // Read after the base class has loaded, so that a tab selected there gets its button marked.
    // With no tabs the index is -1 and nothing is marked.
    updateButtonStateByTag(tabView()->currentIndex());
}

void HBPreferencesWindowController::changeMediaType(int tag)
{
    const QStringList identifiers = PreferenceSettings::tabIdentifiers();
    if (tag < 0 || tag >= identifiers.size())
        return;
    selectTabViewItemWithIdentifier(identifiers[tag]);
    // A click on the marked button has just unchecked it, as the buttons are not exclusive; this
    // checks it again.
    updateButtonStateByTag(tag);
}

void HBPreferencesWindowController::updateButtonStateByTag(int tag)
{
    if (tag < 0 || tag >= kTabCount)
        return;
    for (int other = 0; other < kTabCount; ++other)
        items_[static_cast<size_t>(other)]->setChecked(other == tag);
}
