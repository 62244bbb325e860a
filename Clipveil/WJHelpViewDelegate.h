#pragma once
// What the help view asks of its owner. Optional: the default does nothing.

class WJHelpView;

class WJHelpViewDelegate {
public:
    virtual ~WJHelpViewDelegate() = default;
    virtual void closeHelpWindow(WJHelpView* view) { (void)view; }
};
