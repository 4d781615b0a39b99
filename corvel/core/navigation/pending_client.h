#pragma once
// One-shot hand-off of a client from a case's or client's page to the work or report form it
// opens: the page puts it just before navigating, the form takes it (and so empties the slot).

#include <QList>
#include <QStringList>
#include <QString>
#include <optional>

namespace corvel {

struct PendingClient {
  std::optional<QString> caseId;  // set when the form is opened from a case
  bool isCompany = false;
  QString clientId;
  QString returnRoute;  // workspace address to go back to when the form finishes

  bool operator==(const PendingClient&) const = default;

  // The process-wide slot: put replaces any earlier hand-off, take empties it.
  static void put(PendingClient client);
  static std::optional<PendingClient> take();

  static bool isCompanyKind(const QString& kind);
  // The client kinds that name a company; any other non-empty kind is a natural client.
  static const QStringList& companyKindTexts();

  // The pending client's record among the loaded ones: a record with its id and its kind of
  // client first, else any record with its id, else nothing.
  template <typename T, typename IdOf, typename KindOf>
  static std::optional<T> pick(const QList<T>& records, const PendingClient& pending, IdOf&& idOf, KindOf&& kindOf) {
    std::optional<T> firstWithId;
    for (const T& record : records) {
      if (QString(idOf(record)) != pending.clientId) continue;
      if (isCompanyKind(kindOf(record)) == pending.isCompany) return record;
      if (!firstWithId) firstWithId = record;
    }
    return firstWithId;
  }
};

}  // namespace corvel
