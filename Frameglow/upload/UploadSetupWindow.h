#pragma once
// Shown when an upload is chosen that is not set up: it names what the service needs and what
// is missing, and takes it. Identifiers go to the program's settings, the YouTube client secret
// to the desktop's secret service; Save stays off until every value is there. The window is
// modal to the document's window and deletes itself when it closes.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class SecretStore;

class UploadSetupWindow final : public QDialog {
    Q_OBJECT

public:
    enum class Service { YouTube, Facebook };

    // What a service is identified by. Facebook needs only its App ID (held in `clientID`).
    struct Values {
        QString clientID;
        QString clientSecret;
        bool secretKept = true; // false: the secret service did not take the secret
    };
    using Finished = std::function<void(std::optional<Values> saved)>;

    // The names ("Lan_" texts) of the values `service` needs that `values` lacks, in order.
    static QStringList missing(Service service, const Values& values);

    UploadSetupWindow(QWidget* parent, Service service, const Values& current, SecretStore& secrets);
    ~UploadSetupWindow() override;

    // Shows the window; `finished` is called once, with what was saved, or nothing on Cancel.
    void run(Finished finished);

    QLineEdit* clientIDField() const { return clientIDField_; }
    QLineEdit* clientSecretField() const { return clientSecretField_; }
    QPushButton* saveButton() const { return saveButton_; }
    QLabel* missingLabel() const { return missingLabel_; }

    void reject() override;

private:
    Values typed() const;
    void updateState();
    void save();
    void end(std::optional<Values> saved);

    Service service_;
    SecretStore& secrets_;
    Finished finished_;
    QLabel* tip_ = nullptr;
    QLabel* missingLabel_ = nullptr;
    QLineEdit* clientIDField_ = nullptr;
    QLineEdit* clientSecretField_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};
