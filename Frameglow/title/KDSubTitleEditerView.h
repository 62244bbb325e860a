#pragma once
// The title editor's background: a press on it tells its delegate that the editor should go.

#include "ZNTransparencyView.h"

class KDSubTitleEditerViewDelegate {
public:
    virtual ~KDSubTitleEditerViewDelegate() = default;
    virtual void windowDidloseFocus() = 0;
};

class KDSubTitleEditerView final : public ZNTransparencyView {
public:
    explicit KDSubTitleEditerView(QWidget* parent = nullptr);

    KDSubTitleEditerViewDelegate* delegate() const { return delegate_; }
    void setDelegate(KDSubTitleEditerViewDelegate* delegate) { delegate_ = delegate; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    KDSubTitleEditerViewDelegate* delegate_ = nullptr; // not owned
};
