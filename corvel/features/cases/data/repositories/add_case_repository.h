#pragma once
// The server calls of the add-case holder: a case create and a case edit.

#include <QCoro/QCoroTask>
#include <QString>

#include "corvel/features/cases/data/models/add_case_model.h"

namespace corvel {

class AddCaseRepository {
 public:
  virtual ~AddCaseRepository() = default;

  // {"success": true, "data": answer} or {"success": false, "error": text}; a 2xx answer that says
  // no is a failure with the server's message. Raises only when no answer arrived, so that the
  // caller's offline write queues the create under the same key.
  virtual QCoro::Task<Json> createCase(AddCaseModel model, QString idempotencyKey);

  // Posts the edit when connected, else (or when no answer arrives) queues it; the local copies
  // change only for an accepted or queued edit. {"success": true, "data": answer | {"queued":
  // true}} or {"success": false, "error": text}; never raises for a missing answer.
  virtual QCoro::Task<Json> updateCase(QString caseId, AddCaseModel model);

  // The stored rows take the edited title and, when the body carries them, the first degree's
  // number and year.
  static void syncEditLocally(const QString& caseId, const Json& body);
};

}  // namespace corvel
