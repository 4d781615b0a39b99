#pragma once
// Pictures the server names (an office logo, news pictures), for the workspace's image loader: only
// from the operator's own hosts, without the session token or cookies, no redirects, at most
// maxImageBytes, and never decoded beyond maxPicturePixels.

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QUrl>

namespace corvel {

inline constexpr qint64 maxImageBytes = 5 * 1024 * 1024;
// A few kilobytes of PNG can describe a picture of gigabytes: the size a picture declares is
// checked before it is decoded. Larger than any photo a phone takes.
inline constexpr qint64 maxPicturePixels = 64LL * 1000 * 1000;

// Whether a picture may be fetched from the address: https at the API's host or the upload
// host (the API's own origin as it is configured, which is https outside the tests), with no user
// information.
bool isOperatorPictureAddress(const QUrl& address);

// The picture in the bytes, scaled to decodeWidth as it is decoded when that is above 0 and smaller
// than the picture; null for bytes that are no picture or declare more than maxPicturePixels.
QImage decodePicture(QByteArray bytes, int decodeWidth = 0);

// The decoded picture (see decodePicture); a failed future for an address that is not the
// operator's, a failed or redirected request, an answer larger than the limit, or bytes that are no
// picture.
QFuture<QImage> downloadImage(const QUrl& address, int decodeWidth = 0);

}  // namespace corvel
