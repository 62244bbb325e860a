#pragma once
// A skinned text field: a background image drawn nine-part under the text, a change delegate
// told of every edit and of the end of editing, and the Ctrl+X/C/V/A editing shortcuts.

#include <QImage>
#include <QLineEdit>

class VRTextField;

class VRTextFieldDelegate {
public:
    virtual ~VRTextFieldDelegate() = default;
    virtual void textFieldChanged(VRTextField* field) { (void)field; }
};

class VRTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit VRTextField(QWidget* parent = nullptr);

    QImage backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(const QImage& image);
    VRTextFieldDelegate* textFieldDelegate() const { return textFieldDelegate_; }
    void setTextFieldDelegate(VRTextFieldDelegate* delegate) { textFieldDelegate_ = delegate; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void changed();

    QImage backgroundImage_;
    VRTextFieldDelegate* textFieldDelegate_ = nullptr;
};
