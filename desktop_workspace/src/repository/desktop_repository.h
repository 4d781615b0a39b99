#pragma once
// The one read-only content source of the UI package: days and months of the agenda, the legal
// news, the legal library and the reading content of a library entry. The host implements it; the
// package never reaches the server or a database itself.

#include <QDate>
#include <QFuture>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/contracts/library.h"
#include "desktop_workspace/src/contracts/news.h"

namespace desktop_workspace {

class DesktopRepository {
 public:
  virtual ~DesktopRepository() = default;

  // The agenda of that calendar day.
  virtual QFuture<DaySnapshot> day(const QDate& date) = 0;
  // The day counts of the month that holds the date.
  virtual QFuture<MonthSnapshot> month(const QDate& date) = 0;
  virtual QFuture<std::vector<LegalNewsEntry>> news() = 0;
  virtual QFuture<LibrarySnapshot> library() = 0;
  virtual QFuture<DocumentDetails> details(const LibraryEntry& entry) = 0;
  // The same content read only from stored copies, without a request; nullptr when there are none.
  virtual std::shared_ptr<DesktopRepository> saved() = 0;
};

// An answer the content reader cannot use: a refused answer or one without the expected parts.
class ContentFormatError : public std::exception {
 public:
  explicit ContentFormatError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
  const QString& message() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

}  // namespace desktop_workspace
