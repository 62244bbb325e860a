#pragma once
// What the Facebook client reports to its delegate, always on the main thread.

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>

class FacebookDelegate {
public:
    virtual ~FacebookDelegate() = default;

    // "valid": whether the user is signed in; "error": why not.
    virtual void facebookDidLogined(const QVariantMap& result) = 0;
    // "request": the request's path; "result": the answer as JSON text.
    virtual void facebookDidCompleteRequest(const QVariantMap& result) = 0;
    virtual void facebookDidLogouted(const QVariantMap& result) = 0;
    // The percent of the movie sent.
    virtual void facebookUploading(int32_t percent) = 0;
    virtual void facebookUploadFinised(const QVariant& result) = 0;
    // The upload ended without the video: what went wrong, for a person to read.
    virtual void facebookUploadFailed(const QString& error) = 0;
};
