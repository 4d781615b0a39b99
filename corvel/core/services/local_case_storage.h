#pragma once
// One case's details document offline ("case_details"), under the user key of the signed-in
// account. Nothing here raises: failures are printed and the call returns its empty value.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <exception>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

class LocalCaseStorage {
 public:
  static std::optional<Json> getCaseDetails(const QString& userKey, const QString& caseId);
  // Replaces the case's document whatever user key it was stored under.
  static void saveCaseDetails(const QString& userKey, const QString& caseId, const Json& details);
  static void removeCaseDetails(const QString& userKey, const QString& caseId);

  // The read and the save on a connection of the caller's (the account worker's), callable on any
  // thread; `now` is the stored copy's time, read by the caller on its own thread.
  static std::optional<Json> getCaseDetails(const QSqlDatabase& db, const QString& userKey, const QString& caseId);
  static void saveCaseDetails(const QSqlDatabase& db, const QString& userKey, const QString& caseId,
                              const Json& details, const QDateTime& now);
  static void removeCaseDetails(const QSqlDatabase& db, const QString& userKey, const QString& caseId);
  // How a failed removal is printed, also by a caller whose job on the worker was refused.
  static void caseDetailsRemoveFailed(const QString& caseId, const std::exception& error);

  LocalCaseStorage() = delete;
};

}  // namespace corvel
