#pragma once
// Fetches a file the server links to (an office image) with a plain GET: no session token, no
// cookies, never toward a less safe address, 30 seconds at most, 20 MB at most, only 200 accepted.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QUrl>
#include <stdexcept>

class QNetworkAccessManager;

namespace corvel {

inline constexpr qint64 kPlainFetchMaxBytes = 20 * 1024 * 1024;

class PlainFetchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Only an https address at the operator's API or upload host is a server link this application
// fetches (isOperatorPictureAddress).
bool isFetchableLink(const QString& value);

// The extension a downloaded copy is saved with: the part after the last "." of the value up to
// its first "?", lower-cased, when it is 2 to 5 letters or digits; otherwise "png".
QString downloadExtension(const QString& value);

// The bytes at the address, or PlainFetchError. The manager is the fetcher's own unless a test
// gives another.
QCoro::Task<QByteArray> fetchPlain(QUrl address);
void setPlainFetchManagerForTesting(QNetworkAccessManager* manager);

}  // namespace corvel
