#pragma once
// Pictures at outside addresses (an office logo), for the workspace's image loader: plain http or
// https only, without the session token or cookies, no redirects, and at most maxImageBytes.

#include <QFuture>
#include <QImage>
#include <QUrl>

namespace corvel {

inline constexpr qint64 maxImageBytes = 5 * 1024 * 1024;

// The decoded picture, scaled to decodeWidth as it is decoded when that is above 0 and smaller than
// the picture; a failed future for another scheme, a failed or redirected request, an answer larger
// than the limit, or bytes that are no picture.
QFuture<QImage> downloadImage(const QUrl& address, int decodeWidth = 0);

}  // namespace corvel
