#pragma once
// The one entry of every screen that touches court or expert sessions: each operation is
// reported as an ApiResult that never raises. Other features look it up in the registry under
// this type; a screen that finds nothing registered says that the section is not connected.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "corvel/core/async/still_wanted.h"
#include "corvel/core/network/api_result.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/features/cases/data/models/case_details_model.h"
#include "corvel/features/sessions/data/models/expert_session_drafts.h"
#include "corvel/core/models/session_model.h"

namespace corvel {

class ExpertSessionRecordsRepository;
class PostponeForExpertReport;
class SessionRecordsRepository;

struct ExpertRights {
  bool add = false;
  bool edit = false;
  bool operator==(const ExpertRights&) const = default;
};

class SessionsUseCases {
 public:
  SessionsUseCases(std::shared_ptr<SessionRecordsRepository> records, std::shared_ptr<ExpertSessionRecordsRepository> experts,
                   std::shared_ptr<PostponeForExpertReport> postpone);
  virtual ~SessionsUseCases();

  // Every stored court session, in the table's order; none when the table cannot be read.
  virtual QList<SessionModel> localSessions();
  // localSessions read on the account's worker.
  virtual QCoro::Task<QList<SessionModel>> readLocalSessions();
  // Stores the server's list only while `stillWanted` holds (likewise the expert sessions).
  virtual QCoro::Task<ApiResult<QList<SessionModel>>> refreshSessions(StillWanted stillWanted = {});
  // Success(true) when the session reached the server, Success(false) when it waits for the
  // next upload. An empty title or date fails with "عنوان الجلسة وتاريخها مطلوبان".
  virtual QCoro::Task<ApiResult<bool>> addSession(QString caseId, QString date, QString notes, QString requirements,
                                                  QString time, QString title);
  // A session not yet on the server is refused with "الجلسة لم تُرفع إلى الخادم بعد".
  virtual QCoro::Task<ApiResult<void>> edit(QString sessionId, QString date, QString notes, QString requirements,
                                            QString time, QString title);
  virtual QCoro::Task<ApiResult<void>> remove(QString sessionId);
  virtual QCoro::Task<ApiResult<void>> saveDecision(QString sessionId, Json decision);

  // The expert sessions kept on this device.
  virtual QCoro::Task<QList<ExpertSession>> localExpertSessions();
  virtual QCoro::Task<ApiResult<QList<ExpertSession>>> refreshExpertSessions(StillWanted stillWanted = {});
  // Without an id the session is added, with one it is updated.
  virtual QCoro::Task<ApiResult<void>> saveExpertSession(ExpertSessionDraft draft, std::optional<qint64> id = std::nullopt);
  virtual QCoro::Task<ApiResult<void>> saveExpertOutcome(qint64 sessionId, ExpertOutcomeDraft draft,
                                                         std::optional<QString> caseId);
  virtual QCoro::Task<ApiResult<void>> deleteExpertSession(QString expertSessionId, std::optional<QString> caseId);
  // A date that does not parse fails with "اختر تاريخ الجلسة الجديدة".
  virtual QCoro::Task<ApiResult<void>> postponeForExpertReport(QString sessionId, QString date, QString title);

  // No rights when they cannot be read.
  virtual QCoro::Task<ExpertRights> expertPermissions();
  virtual QCoro::Task<bool> canDelete();

 protected:
  // For stand-ins in tests that override what they use.
  SessionsUseCases();

 private:
  std::shared_ptr<SessionRecordsRepository> records_;
  std::shared_ptr<ExpertSessionRecordsRepository> experts_;
  std::shared_ptr<PostponeForExpertReport> postpone_;
};

}  // namespace corvel
