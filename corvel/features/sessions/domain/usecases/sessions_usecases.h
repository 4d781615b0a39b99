#pragma once
// What other screens ask of the sessions feature. The sessions feature implements it and
// registers its implementation under this type; a screen that finds nothing registered says
// that the section is not connected.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/features/cases/data/models/case_details_model.h"

namespace corvel {

class SessionsUseCases {
 public:
  virtual ~SessionsUseCases() = default;

  // Success(true) when the session reached the server, Success(false) when it waits for the
  // next upload. An empty title or date fails with "عنوان الجلسة وتاريخها مطلوبان".
  virtual QCoro::Task<ApiResult<bool>> addSession(QString caseId, QString date, QString notes, QString requirements,
                                                  QString time, QString title) = 0;
  virtual QCoro::Task<ApiResult<void>> remove(QString sessionId) = 0;
  virtual QCoro::Task<ApiResult<void>> deleteExpertSession(QString expertSessionId, std::optional<QString> caseId) = 0;
  // The expert sessions kept on this device.
  virtual QCoro::Task<QList<ExpertSession>> localExpertSessions() = 0;
  // A date that does not parse fails with "اختر تاريخ الجلسة الجديدة".
  virtual QCoro::Task<ApiResult<void>> postponeForExpertReport(QString sessionId, QString date, QString title) = 0;
  virtual QCoro::Task<ApiResult<void>> saveDecision(QString sessionId, Json decision) = 0;
};

}  // namespace corvel
