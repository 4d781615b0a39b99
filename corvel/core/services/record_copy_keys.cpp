/*
 * Joins a record-kind prefix, the signed-in user's id and the record's id, so users with different
 * ids get different keys for one record.
 */
#include "corvel/core/services/record_copy_keys.h"

#include "corvel/core/services/auth_storage_service.h"

namespace corvel::copy_keys {

namespace {
// Looked up at each call: a key built before sign-in differs from one built after.
QString signedInUser(const QString& none) {
  const auto user = AuthStorageService::getUserData();
  return user ? QString::number(user->id) : none;
}
}  // namespace

QString client(bool company, const QString& id) {
  return QStringLiteral("client_record:") + signedInUser(QStringLiteral("anonymous")) + QLatin1Char(':') +
         (company ? QStringLiteral("company") : QStringLiteral("individual")) + QLatin1Char(':') + id;
}

QString caseFile(const QString& id) {
  return QStringLiteral("case_record:") + signedInUser(QStringLiteral("anonymous")) + QLatin1Char(':') + id;
}

// Signed out, id 7 gives "opponent_details:anon:7"; changing "anon" to "anonymous" would orphan
// copies stored under it.
QString opponent(const QString& id) {
  return QStringLiteral("opponent_details:") + signedInUser(QStringLiteral("anon")) + QLatin1Char(':') + id;
}

}  // namespace corvel::copy_keys
