#pragma once
// Where the upload services are reached and who the program is to them: read from the
// application's settings (the same store as the YouTube client pair), with the services' own
// addresses when nothing is set. Tests point the addresses at a local server; the services send
// nothing to an address that is not https (loopback excepted).

#include <Facebook.h>
#include <YouTubeService.h>

namespace UploadSettings {

upload::YouTubeEndpoints youtubeEndpoints(const QString& clientID, const QString& clientSecret);
upload::FacebookEndpoints facebookEndpoints();
// "FACEBOOK_APPID"; empty when none is set.
QString facebookApplicationID();

} // namespace UploadSettings
