#pragma once
// A folder of the user's (the pictures, music or videos folder, or one the user added) as a
// source of the browser. The folder and its subfolders are listed on a worker of the source's
// own, and the lengths of sound and movies are then read there from the codec layer; items
// arrive on the main thread in batches, in name order per folder. The worker stops when the
// source is destroyed.

#include "OVQMediaItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <thread>

class OVQFolderSource : public QObject {
    Q_OBJECT
public:
    OVQFolderSource(const QString& mediaType, const QString& folder, QObject* parent = nullptr);
    ~OVQFolderSource() override;

    // The file-name extensions (lower case) listed for a media type; none for the others.
    static QStringList extensionsForMediaType(const QString& mediaType);

    QString folder() const { return folder_; }
    QString mediaType() const { return mediaType_; }
    const QList<OVQMediaItem>& items() const { return items_; }
    // Whether the listing and every length read have arrived.
    bool isComplete() const { return complete_; }

    // Starts listing (once).
    void load();

signals:
    void itemsChanged();
    void completed();

private:
    void scan(std::stop_token stop, QStringList extensions);
    void append(const QList<OVQMediaItem>& batch);
    void setDurations(const QList<QPair<int, std::int64_t>>& durations);

    QString mediaType_;
    QString folder_;
    QList<OVQMediaItem> items_;
    bool complete_ = false;
    std::jthread worker_;
};
