#pragma once
// A password field that tells its delegate of every edit and of the end of editing, with the
// Ctrl+X/C/V/A editing shortcuts of the text fields.

#include <QLineEdit>

class VRSecureTextField;

class VRSecureTextFieldDelegate {
public:
    virtual ~VRSecureTextFieldDelegate() = default;
    virtual void textChanged(VRSecureTextField* field) { (void)field; }
    virtual void textDidEndEdited(VRSecureTextField* field) { (void)field; }
};

class VRSecureTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit VRSecureTextField(QWidget* parent = nullptr);

    VRSecureTextFieldDelegate* passwordDelegate() const { return passwordDelegate_; }
    void setPasswordDelegate(VRSecureTextFieldDelegate* delegate) { passwordDelegate_ = delegate; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    VRSecureTextFieldDelegate* passwordDelegate_ = nullptr;
};
