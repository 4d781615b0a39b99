#pragma once
// Opening outside web addresses and local files with the system's applications.

#include <QCoro/QCoroTask>
#include <QString>

class QUrl;

namespace corvel {

// The links the application opens: valid, https, with a host and without user information.
bool isOpenableExternalLink(const QUrl& url);

// Opens the address in the browser only when it is https with a host and no user information;
// anything else is ignored without a word.
QCoro::Task<void> openExternalLink(QString address);

// Opens the file with the application the system associates with it.
QCoro::Task<void> openLocalFile(QString path);

}  // namespace corvel
