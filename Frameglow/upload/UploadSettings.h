#pragma once
// Where the upload services are reached and who the program is to them: read from the
// application's settings (the same store as the YouTube client pair), with the services' own
// addresses when nothing is set. Tests point the addresses at a local server; the services send
// nothing to an address that is not https (loopback excepted).

#include <Facebook.h>
#include <YouTubeService.h>

#include <functional>

class SecretStore;

namespace UploadSettings {

upload::YouTubeEndpoints youtubeEndpoints(const QString& clientID, const QString& clientSecret);
upload::FacebookEndpoints facebookEndpoints();
// "FACEBOOK_APPID"; empty when none is set.
QString facebookApplicationID();
void setFacebookApplicationID(const QString& applicationID);
// "YoutubeClientID" (the client secret may stand beside it as "YoutubeClientSecret" in the
// settings; one set up in the program is kept in the secret service instead).
void setYouTubeClientID(const QString& clientID);

// The secret service's entry of the YouTube client secret.
extern const QString kYouTubeClientSecretName;
// The client secret kept in `secrets`; empty when there is none.
void readYouTubeClientSecret(SecretStore& secrets, std::function<void(QString)> done);
void storeYouTubeClientSecret(SecretStore& secrets, const QString& secret, std::function<void(bool kept)> done);

} // namespace UploadSettings
