/*
 * Keeps one JSON document per case in the case_details table and reads it back as an object.
 * Reading, saving and removing each come in two forms: one gets the account's database through
 * local_store::userDb and hands it to the other, which runs the SQL on the connection it is given.
 * Exceptions end in a printed line, so a caller sees a failed read only as an empty result and a
 * failed write not at all.
 */
#include "corvel/core/services/local_case_storage.h"

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/services/local_store_kit.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"

namespace corvel {

namespace {
void caseDetailsReadFailed(const QString& caseId, const std::exception& error) {
  // Both values go in through one arg() call, which fills the markers in a single pass: a %2
  // inside the case id stays plain text.
  consoleLine(QStringLiteral("❌ Error reading the stored details of case %1: %2")
                  .arg(caseId, local_store::failureText(error)));
}

void caseDetailsStoreFailed(const QString& caseId, const std::exception& error) {
  consoleLine(QStringLiteral("❌ Error storing the details of case %1: %2")
                  .arg(caseId, local_store::failureText(error)));
}
}  // namespace

std::optional<Json> LocalCaseStorage::getCaseDetails(const QString& userKey, const QString& caseId) {
  const std::optional<QSqlDatabase> db = local_store::userDb([&](const std::exception& error) {
    caseDetailsReadFailed(caseId, error);
  });
  if (!db) return std::nullopt;
  return getCaseDetails(*db, userKey, caseId);
}

std::optional<Json> LocalCaseStorage::getCaseDetails(const QSqlDatabase& db, const QString& userKey,
                                                     const QString& caseId) {
  try {
    const auto stored = sql::scalar(
        db, QStringLiteral("SELECT details_json FROM case_details WHERE user_id = ? AND case_id = ? LIMIT 1"),
        {userKey, caseId});
    // No row is an ordinary miss and returns silently. A row that does not parse, or parses to
    // something like [] or 5, is thrown to the handler below and printed; both give nullopt.
    if (!stored) return std::nullopt;
    auto decoded = json::parse(stored->toString());
    if (!decoded || !decoded->is_object()) throw JsonFormatError("the stored case details are not a JSON object");
    return std::move(*decoded);
  } catch (const std::exception& error) {
    caseDetailsReadFailed(caseId, error);
    return std::nullopt;
  }
}

void LocalCaseStorage::saveCaseDetails(const QString& userKey, const QString& caseId, const Json& details) {
  const std::optional<QSqlDatabase> db = local_store::userDb([&](const std::exception& error) {
    caseDetailsStoreFailed(caseId, error);
  });
  if (!db) return;
  saveCaseDetails(*db, userKey, caseId, details, appClock().now());
}

void LocalCaseStorage::saveCaseDetails(const QSqlDatabase& db, const QString& userKey, const QString& caseId,
                                       const Json& details, const QDateTime& now) {
  try {
    Json row = Json::object();
    row["case_id"] = json::str(caseId);
    row["user_id"] = json::str(userKey);
    // The document is kept as text in a single column, which is why the read has to parse it and
    // check its type again.
    row["details_json"] = json::str(json::dump(details));
    row["cached_at"] = json::str(iso::local(now));
    sql::insert(db, QStringLiteral("case_details"), row, sql::Conflict::Replace);
  } catch (const std::exception& error) {
    caseDetailsStoreFailed(caseId, error);
  }
}

void LocalCaseStorage::removeCaseDetails(const QString& userKey, const QString& caseId) {
  const std::optional<QSqlDatabase> db = local_store::userDb([&](const std::exception& error) {
    caseDetailsRemoveFailed(caseId, error);
  });
  if (!db) return;
  // Told before the row goes: a store of the case's details handed to the worker earlier must not
  // bring the dropped copy back.
  DbManager::noteRowsRemoved(QStringLiteral("case_details"), QStringLiteral("case_id"), caseId);
  removeCaseDetails(*db, userKey, caseId);
}

// Deletes the row and nothing more. The removal is noted with DbManager in the form above, so a
// caller coming in here has to note it first when an earlier save may still be waiting.
void LocalCaseStorage::removeCaseDetails(const QSqlDatabase& db, const QString& userKey, const QString& caseId) {
  try {
    sql::remove(db, QStringLiteral("case_details"), QStringLiteral("user_id = ? AND case_id = ?"), {userKey, caseId});
  } catch (const std::exception& error) {
    caseDetailsRemoveFailed(caseId, error);
  }
}

void LocalCaseStorage::caseDetailsRemoveFailed(const QString& caseId, const std::exception& error) {
  consoleLine(QStringLiteral("❌ Error removing the stored details of case %1: %2")
                  .arg(caseId, local_store::failureText(error)));
}

}  // namespace corvel
