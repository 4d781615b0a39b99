#pragma once
// Postponing a court session until the expert's report arrives.

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>
#include <memory>
#include <optional>

#include "corvel/core/network/api_result.h"

namespace corvel {

inline constexpr char16_t kSessionNotOnServer[] = u"الجلسة لم تُرفع إلى الخادم بعد";

class ExpertReportRepository {
 public:
  virtual ~ExpertReportRepository() = default;
  // POST "/sessions/<id>/postpone-report" with {"date"} and a title when one is given. Never
  // raises; an id that names no server record is refused before anything is sent.
  virtual QCoro::Task<ApiResult<void>> postpone(QString sessionId, QString dateText, QString title);
};

class PostponeForExpertReport {
 public:
  explicit PostponeForExpertReport(std::shared_ptr<ExpertReportRepository> repository);
  QCoro::Task<ApiResult<void>> call(QString sessionId, QDate date, std::optional<QString> title = std::nullopt);

 private:
  std::shared_ptr<ExpertReportRepository> repository_;
};

}  // namespace corvel
