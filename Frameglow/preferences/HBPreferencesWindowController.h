#pragma once
// The program's preferences window: the five tabs are named by the program and switched by a
// row of five toggle buttons (photos, movies, music, effects, titles) in place of tab headers.

#include "PreferencesWindowController.h"

#include <array>

class QToolButton;

class HBPreferencesWindowController final : public PreferencesWindowController {
    Q_OBJECT

public:
    static constexpr int kTabCount = 5;

    // A new controller with its window loaded, a window of its own above `parent`, which owns it
    // and deletes it once it closed.
    static HBPreferencesWindowController* windowController(QWidget* parent);
    explicit HBPreferencesWindowController(QWidget* parent = nullptr);

    // The action of the five buttons: selects the tab of the sender's tag and marks its button.
    void changeMediaType(int tag);
    // Marks the button of a tag from 0 to 4 and unmarks the other four; any other tag changes
    // nothing.
    void updateButtonStateByTag(int tag);

    QToolButton* imageItem() const { return items_[0]; }
    QToolButton* movieItem() const { return items_[1]; }
    QToolButton* audioItem() const { return items_[2]; }
    QToolButton* effectItem() const { return items_[3]; }
    QToolButton* subtitleItem() const { return items_[4]; }
    QToolButton* item(int tag) const { return items_.at(static_cast<size_t>(tag)); }

protected:
    void windowDidLoad() override;

private:
    std::array<QToolButton*, kTabCount> items_ {};
};
