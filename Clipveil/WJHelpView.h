#pragma once
// The help pop-up's content: a grey speech bubble explaining how to record the sound the
// computer plays, with a link that hands the system-audio device package to the system's
// installer. The link lies over an invisible copy of its words in the text.

#include <QString>
#include <QWidget>

class QPushButton;
class QTextEdit;
class WJHelpViewDelegate;

class WJHelpView : public QWidget {
    Q_OBJECT
public:
    // Posted, with nothing attached, after the link was followed.
    static constexpr const char* kInstallAudioDeviceNotification = "WJInstallAudioDevicekExtKey";

    explicit WJHelpView(QWidget* parent = nullptr);

    WJHelpViewDelegate* delegate() const { return delegate_; }
    void setDelegate(WJHelpViewDelegate* delegate) { delegate_ = delegate; }

    // The package the link opens: "Tonwell.pkg" beside the program unless set.
    QString installerPackagePath() const { return installerPackagePath_; }
    void setInstallerPackagePath(const QString& path) { installerPackagePath_ = path; }

    QTextEdit* textView() const { return textView_; }
    QPushButton* showDtlBtn() const { return nullptr; }
    QPushButton* downloadBtn() const { return downloadBtn_; }

    // The link's action: opens the package, then posts the install notification. A missing
    // package is logged and nothing is opened.
    void openDownloadUrl();
    // Asks the delegate to close the pop-up.
    void closeSelf();
    // The pointing hand over the link, the arrow elsewhere; `point` in the view (y-down).
    void updateMouseCursor(QPointF point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void placeLink();

    WJHelpViewDelegate* delegate_ = nullptr;
    QTextEdit* textView_ = nullptr;
    QPushButton* downloadBtn_ = nullptr;
    QString installerPackagePath_;
};
