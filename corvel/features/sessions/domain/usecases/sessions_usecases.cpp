/*
 * Checks what a session screen hands in, then passes the work to the repositories. Refused input
 * comes back as a failed ApiResult before any repository is called. What passes the checks is
 * wrapped in a lambda for guardApi, whose result goes back unchanged; postponing uses its own
 * object, which already answers with an ApiResult. Local reads return plain lists, and the two
 * permission questions return plain values that mean "no" after an exception. The three shared
 * pointers are the only state, and a guarded call copies the one it needs before it waits, so the
 * repository stays alive even if this object does not.
 */
#include "corvel/features/sessions/domain/usecases/sessions_usecases.h"

#include <QDate>

#include "corvel/core/network/api_guard.h"
#include "corvel/core/network/failures.h"
#include "corvel/core/services/employee_permissions_service.h"
#include "corvel/core/utils/path_segment.h"
#include "corvel/features/sessions/data/repositories/expert_report_repository.h"
#include "corvel/features/sessions/data/repositories/expert_sessions_repository.h"
#include "corvel/features/sessions/data/repositories/session_records_repository.h"

namespace corvel {

namespace sessions_usecases {

// Builds the failure for input stopped on this side, as a ServerFailure, so a screen handles it in
// the same way as a failure reported by the server.
template <typename T>
ApiResult<T> refused(const QString& message) {
  return ApiResult<T>(ResultFailure{makeFailure<ServerFailure>(message)});
}

QString notOnServer() { return QString::fromUtf16(kSessionNotOnServer); }

}  // namespace sessions_usecases

using sessions_usecases::refused;

// Leaves the three pointers null, so a subclass built this way must override each method it calls
// that reaches a repository.
SessionsUseCases::SessionsUseCases() = default;

SessionsUseCases::SessionsUseCases(std::shared_ptr<SessionRecordsRepository> records,
                                   std::shared_ptr<ExpertSessionRecordsRepository> experts,
                                   std::shared_ptr<PostponeForExpertReport> postpone)
    : records_(std::move(records)), experts_(std::move(experts)), postpone_(std::move(postpone)) {}

SessionsUseCases::~SessionsUseCases() = default;

QList<SessionModel> SessionsUseCases::localSessions() { return records_->localSessions(); }
QCoro::Task<QList<SessionModel>> SessionsUseCases::readLocalSessions() { return records_->readLocalSessions(); }

QCoro::Task<ApiResult<QList<SessionModel>>> SessionsUseCases::refreshSessions(StillWanted stillWanted) {
  std::shared_ptr<SessionRecordsRepository> records = records_;
  // The lambda only describes the call; the repository is not touched until guardApi runs it.
  // `stillWanted` is handed on unread, because the repository is the one that stores the list.
  auto call = [records, stillWanted] { return records->refreshSessions(stillWanted); };
  QCoro::Task<ApiResult<QList<SessionModel>>> guarded = guardApi(std::move(call));
  ApiResult<QList<SessionModel>> result = co_await std::move(guarded);
  co_return result;
}

QCoro::Task<ApiResult<bool>> SessionsUseCases::addSession(QString caseId, QString date, QString notes,
                                                          QString requirements, QString time, QString title) {
  // Blank text counts as empty: a title of three spaces is refused. The case id, notes,
  // requirements and time are not checked.
  if (title.trimmed().isEmpty() || date.trimmed().isEmpty())
    co_return refused<bool>(QStringLiteral("عنوان الجلسة وتاريخها مطلوبان"));
  std::shared_ptr<SessionRecordsRepository> records = records_;
  // The captures `date` and `title` hold trimmed copies that hide the parameters inside the
  // lambda, so " 2025-03-09 " is passed on as "2025-03-09". The other texts go on as typed.
  auto call = [records, caseId, notes, requirements, date = date.trimmed(), time, title = title.trimmed()] {
    return records->addSession(caseId, notes, requirements, date, time, title);
  };
  QCoro::Task<ApiResult<bool>> guarded = guardApi(std::move(call));
  ApiResult<bool> result = co_await std::move(guarded);
  co_return result;
}

// The texts are checked before the id, so a session with a temporary id and an empty title gets
// the message about the title first.
QCoro::Task<ApiResult<void>> SessionsUseCases::edit(QString sessionId, QString date, QString notes,
                                                    QString requirements, QString time, QString title) {
  if (title.trimmed().isEmpty() || date.trimmed().isEmpty())
    co_return refused<void>(QStringLiteral("عنوان الجلسة وتاريخها مطلوبان"));
  // The edit names the session in its body, and a temporary id there would reach the server.
  if (!isServerId(sessionId)) co_return refused<void>(sessions_usecases::notOnServer());
  // All five keys are set in every edit, so notes the user has cleared still have their key in the
  // body. The time is the one value not trimmed, and the session id travels beside the body.
  Json body = Json::object();
  body["session_title"] = json::str(title.trimmed());
  body["session_date"] = json::str(date.trimmed());
  body["session_time"] = json::str(time);
  body["requirements"] = json::str(requirements.trimmed());
  body["notes"] = json::str(notes.trimmed());
  std::shared_ptr<SessionRecordsRepository> records = records_;
  auto call = [records, sessionId, body] { return records->edit(sessionId, body); };
  QCoro::Task<ApiResult<void>> guarded = guardApi(std::move(call));
  ApiResult<void> result = co_await std::move(guarded);
  co_return result;
}

// Unlike edit and saveDecision, this makes no isServerId check: a temporary id is passed on, and
// the repository decides what removing it means.
QCoro::Task<ApiResult<void>> SessionsUseCases::remove(QString sessionId) {
  std::shared_ptr<SessionRecordsRepository> records = records_;
  auto call = [records, sessionId] { return records->remove(sessionId); };
  QCoro::Task<ApiResult<void>> guarded = guardApi(std::move(call));
  ApiResult<void> result = co_await std::move(guarded);
  co_return result;
}

// The decision is passed on as the caller built it; only the id is checked here, since a decision
// needs a session the server knows.
QCoro::Task<ApiResult<void>> SessionsUseCases::saveDecision(QString sessionId, Json decision) {
  if (!isServerId(sessionId)) co_return refused<void>(sessions_usecases::notOnServer());
  std::shared_ptr<SessionRecordsRepository> records = records_;
  auto call = [records, sessionId, decision] { return records->saveDecision(sessionId, decision); };
  QCoro::Task<ApiResult<void>> guarded = guardApi(std::move(call));
  ApiResult<void> result = co_await std::move(guarded);
  co_return result;
}

QCoro::Task<QList<ExpertSession>> SessionsUseCases::localExpertSessions() {
  // The repository lives in this frame until its read has ended.
  std::shared_ptr<ExpertSessionsRepository> list = experts_->list();
  QCoro::Task<QList<ExpertSession>> reading = list->getCached();
  co_return co_await std::move(reading);
}

QCoro::Task<ApiResult<QList<ExpertSession>>> SessionsUseCases::refreshExpertSessions(StillWanted stillWanted) {
  std::shared_ptr<ExpertSessionRecordsRepository> experts = experts_;
  auto call = [experts, stillWanted] { return experts->refresh(stillWanted); };
  QCoro::Task<ApiResult<QList<ExpertSession>>> guarded = guardApi(std::move(call));
  ApiResult<QList<ExpertSession>> result = co_await std::move(guarded);
  co_return result;
}

QCoro::Task<ApiResult<void>> SessionsUseCases::saveExpertSession(ExpertSessionDraft draft, std::optional<qint64> id) {
  // The draft judges itself, and its message is shown as it is. toJson is reached only by a draft
  // that reported no problem.
  if (const std::optional<QString> problem = draft.problem()) co_return refused<void>(*problem);
  std::shared_ptr<ExpertSessionRecordsRepository> experts = experts_;
  const Json body = draft.toJson();
  auto call = [experts, id, body]() -> QCoro::Task<void> {
    // The test is whether an id is present, not its value: an id of 0 would still update.
    return id ? experts->update(*id, body) : experts->add(body);
  };
  QCoro::Task<ApiResult<void>> guarded = guardApi(std::move(call));
  ApiResult<void> result = co_await std::move(guarded);
  co_return result;
}

QCoro::Task<ApiResult<void>> SessionsUseCases::saveExpertOutcome(qint64 sessionId, ExpertOutcomeDraft draft,
                                                                 std::optional<QString> caseId) {
  if (const std::optional<QString> problem = draft.problem()) co_return refused<void>(*problem);
  std::shared_ptr<ExpertSessionRecordsRepository> experts = experts_;
  auto call = [experts, sessionId, body = draft.toJson(), caseId] { return experts->saveOutcome(sessionId, body, caseId); };
  QCoro::Task<ApiResult<void>> guarded = guardApi(std::move(call));
  ApiResult<void> result = co_await std::move(guarded);
  co_return result;
}

// The id is text here, while updating an expert session and saving its outcome take a number; it
// is handed on without being parsed.
QCoro::Task<ApiResult<void>> SessionsUseCases::deleteExpertSession(QString expertSessionId, std::optional<QString> caseId) {
  std::shared_ptr<ExpertSessionRecordsRepository> experts = experts_;
  auto call = [experts, expertSessionId, caseId] { return experts->remove(expertSessionId, caseId); };
  QCoro::Task<ApiResult<void>> guarded = guardApi(std::move(call));
  ApiResult<void> result = co_await std::move(guarded);
  co_return result;
}

QCoro::Task<ApiResult<void>> SessionsUseCases::postponeForExpertReport(QString sessionId, QString date, QString title) {
  // Only the first ten characters are parsed, so "2025-03-09T10:30" gives 9 March 2025. Text that
  // is shorter or no real day, such as "2025-02-30", gives an invalid date and is refused before
  // the id is looked at.
  const QDate day = QDate::fromString(date.trimmed().left(10), Qt::ISODate);
  if (!day.isValid()) co_return refused<void>(QStringLiteral("اختر تاريخ الجلسة الجديدة"));
  if (!isServerId(sessionId)) co_return refused<void>(sessions_usecases::notOnServer());
  std::shared_ptr<PostponeForExpertReport> postpone = postpone_;
  QCoro::Task<ApiResult<void>> sent = postpone->call(sessionId, day, title);
  ApiResult<void> result = co_await std::move(sent);
  co_return result;
}

QCoro::Task<ExpertRights> SessionsUseCases::expertPermissions() {
  ExpertRights rights;
  try {
    const EmployeePermissions loaded = co_await EmployeePermissions::load();
    // The two rights come from separate sources: an office member who may not edit cases gets add
    // without edit.
    rights.add = loaded.isOfficeMember;
    rights.edit = loaded.cases.canEdit;
  } catch (...) {
    rights = ExpertRights();
  }
  co_return rights;
}

// A lookup that raises counts as a refusal, so deleting is offered only after a definite yes.
QCoro::Task<bool> SessionsUseCases::canDelete() {
  bool allowed = false;
  try {
    allowed = co_await EmployeePermissions::canDeleteOfficeRecords();
  } catch (...) {
    allowed = false;
  }
  co_return allowed;
}

}  // namespace corvel
