/*
 * Builds the endpoint sets for YouTube and Facebook and keeps the identifiers the program presents
 * to them. Each address comes from a preference when that holds an absolute URL, otherwise from
 * the built-in one. The identifiers go through KDConfig, while the YouTube client secret goes
 * through SecretStore and is answered by callback.
 */
#include "UploadSettings.h"

#include "KDConfig.h"

#include <SecretStore.h>

namespace {

QUrl address(const char* key, const char* fallback)
{
    const auto value = KDConfig::prefsValueForKey(QLatin1String(key));
    const QUrl set(value ? value->toString() : QString());
    // An unset key makes an empty QUrl, which is not valid and so takes the fallback. A value
    // without a scheme, such as "localhost/token", is relative and is passed over too.
    return set.isValid() && !set.isRelative() ? set : QUrl(QLatin1String(fallback));
}

} // namespace

namespace UploadSettings {

upload::YouTubeEndpoints youtubeEndpoints(const QString& clientID, const QString& clientSecret)
{
    upload::YouTubeEndpoints endpoints;
    endpoints.authorizationUrl = address("YoutubeAuthorizationURL", "https://accounts.google.com/o/oauth2/v2/auth");
    endpoints.tokenUrl = address("YoutubeTokenURL", "https://oauth2.googleapis.com/token");
    endpoints.revokeUrl = address("YoutubeRevokeURL", "https://oauth2.googleapis.com/revoke");
    endpoints.userInfoUrl = address("YoutubeUserInfoURL", "https://www.googleapis.com/oauth2/v3/userinfo");
    endpoints.apiUrl = address("YoutubeAPIURL", "https://www.googleapis.com");
    endpoints.clientId = clientID;
    endpoints.clientSecret = clientSecret;
    // Scopes are separated by spaces here. "email" covers the address that SignInSheet looks up
    // once it has the tokens.
    endpoints.scope = QStringLiteral("https://www.googleapis.com/auth/youtube email");
    return endpoints;
}

upload::FacebookEndpoints facebookEndpoints()
{
    upload::FacebookEndpoints endpoints;
    endpoints.authorizationUrl = address("FacebookAuthorizationURL", "https://www.facebook.com/v19.0/dialog/oauth");
    endpoints.tokenUrl = address("FacebookTokenURL", "https://graph.facebook.com/v19.0/oauth/access_token");
    endpoints.graphUrl = address("FacebookGraphURL", "https://graph.facebook.com/v19.0");
    endpoints.graphVideoUrl = address("FacebookGraphVideoURL", "https://graph-video.facebook.com/v19.0");
    endpoints.scope = QStringLiteral("public_profile,publish_video");
    return endpoints;
}

QString facebookApplicationID()
{
    // An unset preference becomes an invalid QVariant, whose text is empty.
    return KDConfig::prefsValueForKey(QStringLiteral("FACEBOOK_APPID")).value_or(QVariant()).toString();
}

void setFacebookApplicationID(const QString& applicationID)
{
    KDConfig::setPrefsValue(applicationID, QStringLiteral("FACEBOOK_APPID"));
}

void setYouTubeClientID(const QString& clientID)
{
    KDConfig::setPrefsValue(clientID, QStringLiteral("YoutubeClientID"));
}

// Reading and writing share this name; if it changes, secrets stored under the old one are no
// longer found.
const QString kYouTubeClientSecretName = QStringLiteral("Montavio: YouTube client secret");

void readYouTubeClientSecret(SecretStore& secrets, std::function<void(QString)> done)
{
    // `done` is moved into the lambda so that it lives until the store answers. The caller gets an
    // empty text both for no entry and for a blank one.
    secrets.readSecret(kYouTubeClientSecretName, [done = std::move(done)](std::optional<QByteArray> secret) {
        done(secret ? QString::fromUtf8(*secret).trimmed() : QString());
    });
}

void storeYouTubeClientSecret(SecretStore& secrets, const QString& secret, std::function<void(bool kept)> done)
{
    secrets.writeSecret(kYouTubeClientSecretName, secret.toUtf8(), std::move(done));
}

} // namespace UploadSettings
