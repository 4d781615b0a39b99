#pragma once
// One case's details document offline ("case_details"), under the user key of the signed-in
// account. Nothing here raises: failures are printed and the call returns its empty value.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

class LocalCaseStorage {
 public:
  static std::optional<Json> getCaseDetails(const QString& userKey, const QString& caseId);
  // Replaces the case's document whatever user key it was stored under.
  static void saveCaseDetails(const QString& userKey, const QString& caseId, const Json& details);
  static void removeCaseDetails(const QString& userKey, const QString& caseId);

  LocalCaseStorage() = delete;
};

}  // namespace corvel
