#pragma once
// The picture a printed header shows, fetched from the web address the server gave: only from the
// operator's own hosts (isOperatorPictureAddress), no token or cookies, no redirects, 5 MB, one
// deadline for the whole download, and a declared size checked before decoding. Anything else
// means no picture, silently.

#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>
#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace corvel::pdf {

inline constexpr qint64 kLogoMaxBytes = 5 * 1024 * 1024;
inline constexpr std::chrono::milliseconds kLogoDeadline{8000};

bool isPrintableLogoAddress(const QString& address);

// The manager is the kit's own unless a test gives another; so is the deadline.
QCoro::Task<std::optional<QImage>> fetchLogo(QString address);
void setLogoFetchForTesting(QNetworkAccessManager* manager, std::optional<std::chrono::milliseconds> deadline);

}  // namespace corvel::pdf
