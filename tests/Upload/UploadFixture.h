#pragma once
// Common ground of the upload client tests: a fake server, no proxy, and a browser that
// answers the sign-in page by following its redirect with a code (or with the user's refusal).

#include "FakeHttpServer.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

class UploadFixture : public ::testing::Test {
protected:
    void SetUp() override { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    // What the user's browser does on the authorization page: the service sends it back to the
    // loopback address with `answer` (a code, or an error) and the page's state.
    std::function<void(const QUrl&)> browserAnswering(QList<std::pair<QString, QString>> answer)
    {
        return [this, answer](const QUrl& page) {
            authorizationPage = page;
            const QUrlQuery asked(page);
            QUrl back(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
            QUrlQuery query;
            for (const auto& [name, value] : answer)
                query.addQueryItem(name, QString::fromUtf8(QUrl::toPercentEncoding(value)));
            query.addQueryItem(QStringLiteral("state"), asked.queryItemValue(QStringLiteral("state")));
            back.setQuery(query);
            QNetworkReply* reply = browser_.get(QNetworkRequest(back));
            QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        };
    }

    FakeHttpServer server;
    QUrl authorizationPage;

private:
    QNetworkAccessManager browser_;
};
