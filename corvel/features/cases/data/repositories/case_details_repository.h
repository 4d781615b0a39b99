#pragma once
// A case's details from the server, and the typed copy the edit page and offline edits rely on.
// Holds nothing: every instance shares its state through storage.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "corvel/features/cases/data/models/case_details_model.h"

namespace corvel {

class CaseDetailsRepository {
 public:
  // {"success": true, "data": ...} or {"success": false, "error": text}; never raises.
  QCoro::Task<Json> fetchCaseDetails(QString id);

  // Overlays the fresh sections on the typed copy, stores and returns the result.
  CaseDetails mergeCaseDetails(const QString& id, const Json& data);
  void saveCaseDetailsLocally(const QString& id, const CaseDetails& details);
  std::optional<CaseDetails> getCachedCaseDetails(const QString& id);
  void clearCaseCache(const QString& id);
};

}  // namespace corvel
