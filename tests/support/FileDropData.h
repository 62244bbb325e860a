#pragma once
// What a file manager puts on a drag of files: their addresses as text/uri-list.

#include <QList>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

#include <memory>

inline std::unique_ptr<QMimeData> fileDropData(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}
