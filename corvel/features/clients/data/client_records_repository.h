#pragma once
// A client's details as the clients screen reads them, with a stored copy for offline reading,
// and what the detail pane does to a client: documents, deletion and its impact, a login.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/features/clients/data/client_kind.h"

namespace corvel {

struct ClientCredentials {
  QString login;
  QString password;
  std::optional<qint64> userId;
};

struct ClientDeletionImpact {
  qint64 cases = 0;
  qint64 adminWorks = 0;
  qint64 officerReports = 0;
};

class ClientRecordsRepository {
 public:
  // The details with `info` lifted to the top level. Without an answer the stored copy stands in.
  // Raises ApiException.
  QCoro::Task<Json> details(ClientKind kind, QString id) const;
  std::optional<Json> savedDetails(ClientKind kind, const QString& id) const;
  // "client_record:<user>:<kind>:<id>".
  static QString recordKey(ClientKind kind, const QString& id);
  // The server took a change of the client that its stored copies do not show yet (a phone, an
  // address, a power of attorney or a document added or removed, its login account created or
  // deleted): an answer asked for before it
  // stores nothing of the client, in its list's row or its details; the next read brings it.
  static void noteChanged(ClientKind kind, const QString& id);

  // The client's document rows after the upload; raises ApiException 422.
  QCoro::Task<QList<Json>> uploadDocument(ClientKind kind, QString id, QString name, QString path) const;
  QCoro::Task<QList<Json>> deleteDocument(ClientKind kind, QString id, QString documentId) const;
  // Raises ApiException "فشل في حذف الموكل" (422) when the delete was not applied.
  QCoro::Task<void> remove(ClientKind kind, QString id) const;
  // Nothing on any failure.
  QCoro::Task<std::optional<ClientDeletionImpact>> deletionImpact(ClientKind kind, QString id) const;

  // Raises ApiException (422); a client the server does not know yet is refused before sending.
  QCoro::Task<ClientCredentials> createAccount(ClientKind kind, QString id, QString mobile) const;

  // The `document` (else `documents`) rows of a details map.
  static QList<Json> documentRows(const Json& details);
};

}  // namespace corvel
