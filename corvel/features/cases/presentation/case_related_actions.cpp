/*
 * Carries out what the case board asks of a case's sessions, expert sessions, works and reports,
 * such as editing in a dialog, deleting, completing or postponing. An action finds its service or
 * form through lookUp, starts a coroutine from case_related and hands the board a future. What is
 * thrown before the coroutine starts becomes a failed future; what is thrown inside it travels in
 * the task. Services are found on first use and kept in shared pointers, which the coroutines copy
 * so that they do not depend on this object. Widgets are held weakly and tested again after a
 * wait.
 */
#include "corvel/features/cases/presentation/case_related_actions.h"

#include <QDialog>
#include <QVBoxLayout>
#include <string_view>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "corvel/shared/activity/activity_usecases.h"
#include "corvel/shared/activity/entity_activity_tab_builder.h"
#include "corvel/features/administrative_works/domain/usecases/administrative_works_usecases.h"
#include "corvel/features/cases/presentation/related_record_forms.h"
#include "corvel/features/court_officer_reports/domain/usecases/court_officer_reports_usecases.h"
#include "corvel/features/sessions/domain/usecases/sessions_usecases.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/theme.h"

namespace corvel {

namespace dw = desktop_workspace;

// Named rather than anonymous: the unity build puts this file beside others with helpers of
// the same names.
namespace case_related {

// These texts travel in a WorkspaceActionException when the row has no server record, or no stored
// expert session, to act on.
const QString kWorkNotUploaded = QStringLiteral("العمل لم يُرفع إلى الخادم بعد");
const QString kReportNotUploaded = QStringLiteral("المحضر لم يُرفع إلى الخادم بعد");
const QString kExpertMissing = QStringLiteral("جلسة الخبراء غير موجودة");

// A row's id as text: a number as its digits, a text as it stands, anything else empty.
QString idText(const Json& row) {
  const Json& id = dw::member(row, "id");
  if (id.is_null()) return {};
  if (id.is_string()) return QString::fromStdString(id.get<std::string>());
  if (id.is_number_integer()) return QString::number(id.get<qint64>());
  // A value that is neither text nor a whole number comes out as its JSON form, so 1.5 gives "1.5"
  // and true gives "true".
  return QString::fromStdString(id.dump());
}

// An empty string stands in when dw::textValue finds nothing, so addSessionTo can pass on fields
// that the entry leaves out.
QString trimmedText(const Json& map, std::string_view key) {
  return dw::textValue(dw::member(map, key)).value_or(QString());
}

// A work known only to this device has no server id to act on.
qint64 workIdOf(const Json& row) {
  const std::optional<qint64> id = dw::intValue(dw::member(row, "id"));
  // A missing id, 0 and -7 all throw here; 12 is returned.
  if (!id || *id <= 0) throw dw::WorkspaceActionException(kWorkNotUploaded);
  return *id;
}

// The stored report behind a report row; a report the server has not numbered is not stored.
QCoro::Task<CourtOfficerReportModel> reportOf(std::shared_ptr<CourtOfficerReportsUseCases> reports, Json row) {
  const std::optional<qint64> id = dw::intValue(dw::member(row, "id"));
  // An id that is missing, zero or negative skips the read altogether. A positive id that is not
  // in the local list ends in the same exception below.
  if (id && *id > 0) {
    QCoro::Task<QList<CourtOfficerReportModel>> pending = reports->localReports();
    const QList<CourtOfficerReportModel> stored = co_await std::move(pending);
    for (const CourtOfficerReportModel& report : stored) {
      if (report.id == *id) co_return report;
    }
  }
  throw dw::WorkspaceActionException(kReportNotUploaded);
}

using FormMaker = std::function<QWidget*(RelatedFormDone)>;

// Shows the form built by make in a dialog and gives true only when the form reports that it
// saved. Closing the dialog in another way gives false, as does a context that is already gone or
// hidden, in which case no form is built.
QCoro::Task<bool> showFormDialog(QPointer<QWidget> context, FormMaker make) {
  if (!context || !context->isVisible()) co_return false;
  QWidget* window = context->window();
  QPointer<QDialog> dialog = new QDialog(desktop_workspace::themedTopOf(context));
  dialog->setObjectName(QStringLiteral("case-related-form"));
  dialog->setLayoutDirection(Qt::RightToLeft);
  auto* layout = new QVBoxLayout(dialog.data());
  layout->setContentsMargins(24, 24, 24, 24);
  const QPointer<QDialog> closer = dialog;
  // The form keeps this callback and may call it late; the weak pointer turns a call after the
  // dialog's end into nothing.
  RelatedFormDone done = [closer](bool saved) {
    if (closer) closer->done(saved ? QDialog::Accepted : QDialog::Rejected);
  };
  if (QWidget* form = make(std::move(done))) layout->addWidget(form);
  // The width is fixed and the height follows the window: a window 1000 pixels high gives a dialog
  // of 900 by 850.
  dialog->setFixedSize(900, qRound(window->height() * 0.85));
  const int result = co_await awaitDialog(dialog.data());
  // The dialog may have been destroyed during the wait, for example along with its parent, so the
  // pointer is tested first. deleteLater leaves the deletion to the event loop, after the code
  // that closed the dialog has returned.
  if (dialog) dialog->deleteLater();
  co_return result == QDialog::Accepted;
}

// The form needs a whole ExpertSession while the row gives only its id, so the session is read
// from the local list before the dialog opens.
QCoro::Task<bool> editExpert(QPointer<QWidget> context, std::shared_ptr<SessionsUseCases> sessions,
                             std::shared_ptr<ExpertSessionForm> form, QString id) {
  const OwnerGuard owner(context.data());
  QCoro::Task<QList<ExpertSession>> pending = sessions->localExpertSessions();
  const QList<ExpertSession> cached = co_await std::move(pending);
  // The board may close during the read. This test comes before the missing-session one, so a
  // closed board gets a quiet false and not an error.
  if (!owner) co_return false;
  std::optional<ExpertSession> found;
  for (const ExpertSession& session : cached) {
    if (session.id == id) {
      found = session;
      break;
    }
  }
  if (!found) throw dw::WorkspaceActionException(kExpertMissing);
  // The maker owns a copy of the session, so the form does not lean on the list read above.
  FormMaker make = [form, session = *found](RelatedFormDone done) { return form->make(session, std::move(done)); };
  const bool saved = co_await showFormDialog(context, std::move(make));
  co_return saved;
}

QCoro::Task<bool> editReport(QPointer<QWidget> context, std::shared_ptr<CourtOfficerReportsUseCases> reports,
                             std::shared_ptr<ReportForm> form, Json row) {
  const OwnerGuard owner(context.data());
  // The form edits the stored model and not the board's row. A report that cannot be found throws
  // from this lookup, ahead of the guard test, so that failure is passed on even when the board
  // has closed.
  QCoro::Task<CourtOfficerReportModel> lookup = reportOf(reports, std::move(row));
  const CourtOfficerReportModel report = co_await std::move(lookup);
  if (!owner) co_return false;
  FormMaker make = [form, report](RelatedFormDone done) {
    return form->make(std::optional<CourtOfficerReportModel>(report), std::move(done));
  };
  const bool saved = co_await showFormDialog(context, std::move(make));
  co_return saved;
}

// The success text is returned only after unwrapDone, so a failure raised there takes its place.
// The other helpers that send a request keep this order, and it must stay so: a text returned
// earlier would announce something that may not have happened.
QCoro::Task<std::optional<QString>> deleteSession(std::shared_ptr<SessionsUseCases> sessions, QString id) {
  QCoro::Task<ApiResult<void>> sent = sessions->remove(id);
  co_await unwrapDone(std::move(sent));
  co_return QStringLiteral("تم حذف الجلسة");
}

QCoro::Task<std::optional<QString>> deleteExpert(std::shared_ptr<SessionsUseCases> sessions, QString id,
                                                 std::optional<QString> caseId) {
  QCoro::Task<ApiResult<void>> sent = sessions->deleteExpertSession(id, caseId);
  co_await unwrapDone(std::move(sent));
  co_return QStringLiteral("تم حذف جلسة الخبراء");
}

QCoro::Task<std::optional<QString>> deleteWork(std::shared_ptr<AdministrativeWorksUseCases> works, Json row) {
  // Runs before the request is made, so a work without a server id fails with nothing sent.
  const qint64 id = workIdOf(row);
  QCoro::Task<ApiResult<void>> sent = works->remove(id);
  co_await unwrapDone(std::move(sent));
  co_return QStringLiteral("تم حذف العمل الإداري");
}

QCoro::Task<std::optional<QString>> deleteReport(std::shared_ptr<CourtOfficerReportsUseCases> reports, Json row) {
  QCoro::Task<CourtOfficerReportModel> lookup = reportOf(reports, std::move(row));
  const CourtOfficerReportModel report = co_await std::move(lookup);
  // The request uses the id of the stored report, so a row whose report is not held on this device
  // fails in the lookup and nothing is sent.
  QCoro::Task<ApiResult<void>> sent = reports->remove(report.id);
  co_await unwrapDone(std::move(sent));
  co_return QStringLiteral("تم حذف المحضر");
}

QCoro::Task<std::optional<QString>> completeWork(std::shared_ptr<AdministrativeWorksUseCases> works, Json row,
                                                 Json completion) {
  const qint64 id = workIdOf(row);
  // The message is worked out before completion is moved into the request; after the move its
  // fields can no longer be relied on.
  const QString message = CaseRelatedActions::completionMessage(completion);
  QCoro::Task<ApiResult<void>> sent = works->complete(id, std::move(completion));
  co_await unwrapDone(std::move(sent));
  co_return message;
}

QCoro::Task<std::optional<QString>> markReceived(std::shared_ptr<CourtOfficerReportsUseCases> reports, Json row) {
  QCoro::Task<CourtOfficerReportModel> lookup = reportOf(reports, std::move(row));
  const CourtOfficerReportModel report = co_await std::move(lookup);
  // The service takes the whole stored model and not just an id, which is why the row goes through
  // reportOf first.
  QCoro::Task<ApiResult<void>> sent = reports->markReceived(report);
  co_await unwrapDone(std::move(sent));
  co_return QStringLiteral("تم تسجيل استلام المحضر");
}

QCoro::Task<QString> postpone(std::shared_ptr<SessionsUseCases> sessions, QString id, QString date, QString title) {
  QCoro::Task<ApiResult<void>> sent = sessions->postponeForExpertReport(id, date, title);
  co_await unwrapDone(std::move(sent));
  co_return QStringLiteral("تم التأجيل لحين ورود التقرير وإضافة الجلسة الجديدة");
}

QCoro::Task<void> decide(std::shared_ptr<SessionsUseCases> sessions, QString id, Json decision) {
  QCoro::Task<ApiResult<void>> sent = sessions->saveDecision(id, std::move(decision));
  co_await unwrapDone(std::move(sent));
}

QCoro::Task<std::optional<QString>> addSessionTo(std::shared_ptr<SessionsUseCases> sessions, QString caseId,
                                                 Json entry) {
  QCoro::Task<ApiResult<bool>> sent =
      sessions->addSession(caseId, trimmedText(entry, "session_date"), trimmedText(entry, "notes"),
                           trimmedText(entry, "requirements"), trimmedText(entry, "session_time"),
                           trimmedText(entry, "session_title"));
  // Both answers count as success: true means the server has the session, false that it is kept on
  // the device for a later upload, and the two get different texts.
  const bool reachedServer = co_await unwrapResult(std::move(sent));
  if (reachedServer) co_return QStringLiteral("تمت إضافة الجلسة");
  co_return QStringLiteral("تم حفظ الجلسة محلياً وسترفع تلقائياً عند عودة الاتصال");
}

QCoro::Task<QString> saveOutcome(std::shared_ptr<SessionOutcomeSaver> saver, QPointer<QWidget> screen,
                                 std::function<void()> reload, Json session, Json outcome) {
  const OwnerGuard owner(screen.data());
  QCoro::Task<QString> saving = saver->save(std::move(session), std::move(outcome));
  const QString message = co_await std::move(saving);
  // The save stands whatever became of the screen. Only the reload is skipped, when the screen has
  // closed, is hidden or no reload was given, and the message is returned either way.
  if (owner && screen->isVisible() && reload) reload();
  co_return message;
}

// A coroutine from the start, so that a failing lookup ends up in the task and not in its caller.
QCoro::Task<bool> askCanSee(di::Registry* registry) {
  const std::shared_ptr<ActivityUseCases> activity = registry->get<ActivityUseCases>();
  QCoro::Task<bool> asked = activity->canSee();
  const bool allowed = co_await std::move(asked);
  co_return allowed;
}

}  // namespace case_related

// No service is looked up here, so features may be registered after this object is built. The
// registry is held by address and not owned.
CaseRelatedActions::CaseRelatedActions(QPointer<QWidget> screen, std::function<void()> reload)
    : screen_(std::move(screen)), reload_(std::move(reload)), registry_(&di::Registry::instance()) {}

CaseRelatedActions::~CaseRelatedActions() = default;

// The kept services came from the earlier registry, so they are all dropped and found again
// through the new one. A newly added cached pointer has to be reset here too, or it would go on
// serving the old registry's object. The given registry must outlive its use here.
void CaseRelatedActions::setRegistryForTesting(di::Registry& registry) {
  registry_ = &registry;
  sessions_.reset();
  works_.reset();
  reports_.reset();
  sessionForm_.reset();
  expertForm_.reset();
  taskForm_.reset();
  reportForm_.reset();
  outcomeSaver_.reset();
}

// Gives the kept service, or fetches it from the registry and keeps it. An unregistered type
// throws and leaves the pointer empty, so the next action asks again and can find a feature
// registered in the meantime.
template <typename T>
std::shared_ptr<T> CaseRelatedActions::lookUp(std::shared_ptr<T>& kept) {
  if (!kept && registry_->isRegistered<T>()) kept = registry_->get<T>();
  if (!kept) throw dw::WorkspaceActionException(QString::fromUtf16(kSectionNotConnected));
  return kept;
}

QFuture<bool> CaseRelatedActions::edit(QWidget* context, const QString& kind, const Json& row) {
  // Expert sessions and reports are read from storage before their dialog opens, so the board is
  // held weakly in case it is destroyed meanwhile.
  const QPointer<QWidget> board(context);
  try {
    if (kind == QStringLiteral("session")) {
      const std::shared_ptr<SessionEditForm> form = lookUp(sessionForm_);
      // A form can be registered without its make callback; that is reported like a section that
      // is not connected, before any dialog appears.
      if (!form->make) throw dw::WorkspaceActionException(QString::fromUtf16(kSectionNotConnected));
      // The date of a court session is moved by postponing it, never by editing it here.
      case_related::FormMaker make = [form, row](RelatedFormDone done) { return form->make(row, false, std::move(done)); };
      return async::toFuture(case_related::showFormDialog(board, std::move(make)));
    }
    if (kind == QStringLiteral("expert")) {
      const std::shared_ptr<SessionsUseCases> sessions = lookUp(sessions_);
      const std::shared_ptr<ExpertSessionForm> form = lookUp(expertForm_);
      if (!form->make) throw dw::WorkspaceActionException(QString::fromUtf16(kSectionNotConnected));
      return async::toFuture(case_related::editExpert(board, sessions, form, case_related::idText(row)));
    }
    if (kind == QStringLiteral("task")) {
      const std::shared_ptr<TaskForm> form = lookUp(taskForm_);
      if (!form->make) throw dw::WorkspaceActionException(QString::fromUtf16(kSectionNotConnected));
      // The task form, like the session form, works from the row itself, so no stored copy is read
      // first and the dialog can open at once. The row is copied into the maker because the
      // caller's reference may not last.
      case_related::FormMaker make = [form, row](RelatedFormDone done) {
        return form->make(std::optional<Json>(row), std::move(done));
      };
      return async::toFuture(case_related::showFormDialog(board, std::move(make)));
    }
    if (kind == QStringLiteral("report")) {
      const std::shared_ptr<CourtOfficerReportsUseCases> reports = lookUp(reports_);
      const std::shared_ptr<ReportForm> form = lookUp(reportForm_);
      if (!form->make) throw dw::WorkspaceActionException(QString::fromUtf16(kSectionNotConnected));
      return async::toFuture(case_related::editReport(board, reports, form, row));
    }
  } catch (...) {
    // A feature that fails to build reaches the board as a failure, never as a throw.
    return dw::failedFuture<bool>(std::current_exception());
  }
  // An unknown kind is no error: the board gets false, just as from a cancelled dialog.
  return dw::readyFuture(false);
}

dw::MessageFuture CaseRelatedActions::remove(const QString& kind, const Json& row) {
  try {
    if (kind == QStringLiteral("session")) return async::toFuture(case_related::deleteSession(lookUp(sessions_), case_related::idText(row)));
    if (kind == QStringLiteral("expert")) {
      // The case id goes along when the row has one that reads as text, and as nullopt otherwise.
      return async::toFuture(case_related::deleteExpert(lookUp(sessions_), case_related::idText(row), dw::textValue(dw::member(row, "case_id"))));
    }
    // Works and reports are handed over as whole rows, so their id checks run inside the coroutine
    // and a failure arrives through the future.
    if (kind == QStringLiteral("task")) return async::toFuture(case_related::deleteWork(lookUp(works_), row));
    if (kind == QStringLiteral("report")) return async::toFuture(case_related::deleteReport(lookUp(reports_), row));
  } catch (...) {
    return dw::failedFuture<std::optional<QString>>(std::current_exception());
  }
  // An unknown kind deletes nothing and gives a finished future without a message.
  return dw::readyFuture(std::optional<QString>());
}

dw::MessageFuture CaseRelatedActions::taskStatus(const Json& work, const Json& completion) {
  try {
    return async::toFuture(case_related::completeWork(lookUp(works_), work, completion));
  } catch (...) {
    return dw::failedFuture<std::optional<QString>>(std::current_exception());
  }
}

dw::MessageFuture CaseRelatedActions::reportReceived(const Json& report) {
  try {
    return async::toFuture(case_related::markReceived(lookUp(reports_), report));
  } catch (...) {
    return dw::failedFuture<std::optional<QString>>(std::current_exception());
  }
}

QFuture<QString> CaseRelatedActions::postponeReport(const Json& session, const QString& date, const QString& title) {
  try {
    // Because of idText, a row with the number 15 and one with the text "15" name the same session
    // to the service.
    return async::toFuture(case_related::postpone(lookUp(sessions_), case_related::idText(session), date, title));
  } catch (...) {
    return dw::failedFuture<QString>(std::current_exception());
  }
}

// The future carries no text, so the board learns only whether the decision was saved or why it
// failed.
QFuture<void> CaseRelatedActions::saveDecision(const Json& session, const Json& decision) {
  try {
    return async::toFuture(case_related::decide(lookUp(sessions_), case_related::idText(session), decision));
  } catch (...) {
    return dw::failedFuture<void>(std::current_exception());
  }
}

dw::MessageFuture CaseRelatedActions::addSession(const Json& caseRow, const Json& entry) {
  try {
    // The row here is the case's own, so its id is the case to add to and not a session's id.
    return async::toFuture(case_related::addSessionTo(lookUp(sessions_), case_related::idText(caseRow), entry));
  } catch (...) {
    return dw::failedFuture<std::optional<QString>>(std::current_exception());
  }
}

QFuture<QString> CaseRelatedActions::saveSessionOutcome(const Json& session, const Json& outcome) {
  try {
    const std::shared_ptr<SessionOutcomeSaver> saver = lookUp(outcomeSaver_);
    if (!saver->save) throw dw::WorkspaceActionException(QString::fromUtf16(kSectionNotConnected));
    // Screen and reload are passed as copies, so the coroutine can finish and refresh the screen
    // without touching this object.
    return async::toFuture(case_related::saveOutcome(saver, screen_, reload_, session, outcome));
  } catch (...) {
    return dw::failedFuture<QString>(std::current_exception());
  }
}

bool CaseRelatedActions::activityAvailable() const {
  // Both are needed: one answers whether the user may see the activity, the other builds the tab.
  return registry_->isRegistered<ActivityUseCases>() && registry_->isRegistered<EntityActivityTabBuilder>();
}

QCoro::Task<bool> CaseRelatedActions::canSeeActivity() {
  // Without the services the answer is a finished task holding false, so the caller can await it
  // like any other.
  if (!activityAvailable()) return []() -> QCoro::Task<bool> { co_return false; }();
  return case_related::askCanSee(registry_);
}

std::optional<dw::RecordTab> CaseRelatedActions::activityTab() {
  if (!activityAvailable()) return std::nullopt;
  try {
    const std::shared_ptr<EntityActivityTabBuilder> builder = registry_->get<EntityActivityTabBuilder>();
    // The tab is optional, so a builder without its callback means no tab and not an error.
    if (!builder->make) return std::nullopt;
    // The callback ignores the record it is given, since the records of this board are cases.
    return builder->make([](const Json&) { return QStringLiteral("case"); });
  } catch (...) {
    // The board goes on without the tab; the failure is reported like any unawaited error.
    async::reportUncaught(std::current_exception());
    return std::nullopt;
  }
}

// The investigation decision is read before the next date. With "save" and a next_work_date both
// present, the text says that the case has ended; with a decision of any other text than "save" or
// "follow", or none, the presence of next_work_date decides between the next-stage text and the
// plain one.
QString CaseRelatedActions::completionMessage(const Json& completion) {
  const Json& decision = dw::member(completion, "investigation_decision");
  if (decision.is_string()) {
    if (decision.get<std::string>() == "save") return QStringLiteral("تم الحفظ، وانتهت القضية");
    if (decision.get<std::string>() == "follow") return QStringLiteral("تم التسجيل وإضافة المتابعة التالية");
  }
  // The next stage is added whenever the dialog offered one, even left blank.
  if (completion.is_object() && completion.contains("next_work_date")) {
    return QStringLiteral("تم إتمام العمل وإضافة المرحلة التالية");
  }
  return QStringLiteral("تم إتمام العمل");
}

}  // namespace corvel
