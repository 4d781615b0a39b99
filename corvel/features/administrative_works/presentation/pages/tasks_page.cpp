/*
 * Turns loaded administrative works into JSON rows for the records board and answers the board's
 * actions on them. The holder loads the list and signals its state changes; holderChanged converts
 * the models to rows and passes them to the page base. Edit, complete and delete later receive
 * such a row back and read its "id" to choose the path: a positive number goes to the use cases,
 * while the temporary id of a refused create can only be taken back by a delete. The task form
 * takes the board's place, and no second form opens while one is shown.
 */
#include "corvel/features/administrative_works/presentation/pages/tasks_page.h"

#include <chrono>

#include "corvel/core/archive/domain/archive_kind.h"
#include "corvel/core/archive/presentation/archive_actions.h"
#include "corvel/core/async/async_kit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/features/administrative_works/domain/usecases/administrative_works_usecases.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace tasks_view {

di::Registry& registry() { return di::Registry::instance(); }

// Trimming serves only the emptiness test; text that is kept keeps its spaces. "   " becomes null,
// while " a " stays " a ".
Json blankToNull(const QString& text) { return text.trimmed().isEmpty() ? Json() : json::str(text); }
Json blankToNull(const std::optional<QString>& text) { return text ? blankToNull(*text) : Json(); }

// A work waiting in the outbox has no server id to act on.
std::optional<qint64> serverId(const Json& row) {
  // An id of zero or below counts as no server id, the same bound holderChanged uses to pick out
  // works made here. Every action that needs the server asks this first.
  const std::optional<qint64> id = dw::intValue(dw::member(row, "id"));
  if (!id || *id <= 0) return std::nullopt;
  return id;
}

}  // namespace tasks_view

using namespace tasks_view;

Json tasks_page::workRow(const AdministrativeWorkModel& work) {
  Json row = Json::object();
  row["id"] = work.id;
  row["administrative_work_name"] = blankToNull(work.administrativeWorkName);
  // A blank type never reaches the label lookup; it ends as null in the row, like a missing one.
  const std::optional<QString> type =
      work.workType && !work.workType->trimmed().isEmpty() ? dw::workTypeLabel(work.workType) : std::nullopt;
  row["work_type"] = json::orNull(type);
  row["client_id"] = work.clientId;
  row["client_name"] = blankToNull(work.clientName);
  row["case_id"] = work.caseId ? Json(*work.caseId) : Json();
  row["case_title"] = blankToNull(work.caseTitle);
  row["case_number"] = blankToNull(work.caseNumber);
  row["case_year"] = blankToNull(work.caseYear);
  row["work_date"] = blankToNull(work.workDate);
  row["execution_place"] = blankToNull(work.executionPlace);
  row["requirements"] = blankToNull(work.requirements);
  row["notes"] = blankToNull(work.notes);
  // Always present: the agenda reader counts a work as open only when the key holds null.
  row["is_dane"] = work.isDane && !work.isDane->isEmpty() && *work.isDane != QStringLiteral("0") ? json::str(*work.isDane) : Json();
  row["follow_up_kind"] = blankToNull(work.followUpKind);
  row["previous_id"] = work.previousId ? Json(*work.previousId) : Json();
  return row;
}

QString tasks_page::completionMessage(const Json& completion) {
  // The decision is tested before the next date, so a "follow" completion that also carries
  // "next_work_date" is still answered with the follow-up sentence.
  const Json& decision = dw::member(completion, "investigation_decision");
  if (decision == "save") return QStringLiteral("تم الحفظ، وانتهت القضية");
  if (decision == "follow") return QStringLiteral("تم التسجيل وإضافة المتابعة التالية");
  if (dw::hasMember(completion, "next_work_date")) return QStringLiteral("تم إتمام العمل وإضافة المرحلة التالية");
  return QStringLiteral("تم إتمام العمل");
}

TasksPage::TasksPage(std::optional<QString> target, bool openAddForm, QWidget* parent)
    : PermittedRecordsPage(QStringLiteral("tasks"), std::move(target), openAddForm,
                           {ArchiveKind::administrativeWorks, QStringLiteral("administrative_work")},
                           parent),
      useCases_(registry().get<AdministrativeWorksUseCases>()),
      holder_(registry().create<WorksBoardCubit>()) {
  setObjectName(QStringLiteral("tasks-page"));
  // Connected before the load below starts, so that states signalled during the load reach
  // holderChanged. The load runs detached: the constructor does not wait for it.
  connect(holder_.get(), &StateHolder::stateChanged, this, [this] { holderChanged(); });
  placeBoardWithForms(QStringLiteral("tasks-board"));
  async::runDetached(holder_->load());
}

// The destructor body runs before the members are destroyed, so the holder is closed while it
// still exists.
TasksPage::~TasksPage() { holder_->close(); }

void TasksPage::holderChanged() {
  const auto& state = holder_->state();
  if (const auto* loaded = std::get_if<RecordsBoardLoaded<AdministrativeWorkModel>>(&state)) {
    // Read once per list: a work made here whose create the server refused is listed as not saved,
    // under its temporary id, which its delete takes back.
    const RefusedCreates refused = OutboxService::refusedCreates(QStringLiteral("administrative_work"));
    // Keyed by position in loaded->records, not by shown row, because works that cannot be opened
    // are skipped below. With three records of which the second cannot be opened, an entry under 2
    // still finds the third record, which becomes row 1.
    QHash<qsizetype, QString> refusedAt;
    if (!refused.isEmpty()) {
      refusedAt = refusedByValues(
          loaded->records, refused, [this](const QString& tempId) { return useCases_->createdHere(tempId); },
          [](const AdministrativeWorkModel& work) { return work.id <= 0; });
    }
    auto rows = std::make_shared<QList<Json>>();
    rows->reserve(loaded->records.size());
    for (qsizetype i = 0; i < loaded->records.size(); ++i) {
      const AdministrativeWorkModel& work = loaded->records[i];
      // A work the account cannot open gets no row at all.
      if (!work.canOpen) continue;
      Json row = tasks_page::workRow(work);
      if (const auto tempId = refusedAt.constFind(i); tempId != refusedAt.constEnd()) {
        // The temporary id replaces the model's number, which lets deleteWork recognise the row
        // and take the create back.
        row["id"] = json::str(*tempId);
        markIfRefused(row, *tempId, refused);
      }
      rows->append(std::move(row));
    }
    showRows(std::move(rows));
  } else if (const auto* error = std::get_if<RecordsBoardError>(&state)) {
    // A list once shown stays; only the first failure before any list replaces the rows, and a
    // refusal of the list replaces whatever shows.
    if (!showLoadFailure(error->message, error->refused)) return;
  } else {
    // Other states leave the rows and the board as they stand.
    return;
  }
  updateBoard();
}

void TasksPage::reload() { async::runDetached(holder_->load()); }

void TasksPage::openAdd() {
  if (shownForm()) return;
  // openForm makes the same check for a shown form, but it has to come earlier here: otherwise
  // beginAddingOnceShown would run with no new form to follow it.
  beginAddingOnceShown(*holder_);
  openForm(std::nullopt);
}

void TasksPage::openEdit(const Json& row) {
  // Without a server id there is nothing to edit, so a three-second note is shown and the board
  // stays in place.
  if (!serverId(row)) {
    dw::showTransientNote(this, QString::fromUtf16(kWorkNotOnServer), std::chrono::seconds(3));
    return;
  }
  openForm(row);
}

void TasksPage::openForm(std::optional<Json> row) {
  if (shownForm()) return;
  // The id only serves the form's key: work 42 gives "task-form-42", and adding gives
  // "task-form-null".
  const std::optional<qint64> id = row ? dw::intValue(dw::member(*row, "id")) : std::nullopt;
  showForm(new TaskFormPage(row, formDone()),
           QStringLiteral("task-form-") + (id ? QString::number(*id) : QStringLiteral("null")), u"taskEdit");
}

dw::MessageFuture TasksPage::complete(const Json& row, const Json& completion) {
  // A row without a server id is answered with a refused future, and the use cases are not called.
  const std::optional<qint64> id = serverId(row);
  if (!id) return refusedFuture<std::optional<QString>>(QString::fromUtf16(kWorkNotOnServer));
  // The sentence is worked out from the completion as submitted, not from the server's answer.
  return whenSent(useCases_->complete(*id, completion), tasks_page::completionMessage(completion));
}

dw::MessageFuture TasksPage::deleteWork(const Json& row) {
  // Only a refused create is listed under its temporary id: deleting it takes the create back here.
  if (const std::optional<QString> tempId = dw::textValue(dw::member(row, "id")); OutboxService::isTempId(tempId))
    return sendThenReload(useCases_->cancelCreate(*tempId), QStringLiteral("تم حذف العمل الإداري"));
  // Reached by rows that are not refused creates. One whose id is zero or below gets the
  // not-on-server answer instead of a request.
  const std::optional<qint64> id = serverId(row);
  if (!id) return refusedFuture<std::optional<QString>>(QString::fromUtf16(kWorkNotOnServer));
  return sendThenReload(useCases_->remove(*id), QStringLiteral("تم حذف العمل الإداري"));
}

dw::MessageFuture TasksPage::archive(const Json& row) { return archiveRow(ArchiveKind::administrativeWorks, row); }

QString TasksPage::deleteQuestion(const Json& row) const {
  // Without a readable name the question is still asked, with nothing between its quotation marks.
  const QString name = dw::textValue(dw::member(row, "administrative_work_name")).value_or(QString());
  return QStringLiteral("هل تريد حذف العمل «") + name + QStringLiteral("»؟");
}

void TasksPage::addKindActions(dw::OfficeRecordActions& bundle) {
  // The callback is stored in the bundle and does not keep the page alive. Once the page is
  // destroyed the pointer reads as null, and the callback answers with a ready future holding no
  // message instead of calling into a dead object.
  const QPointer<TasksPage> self(this);
  bundle.taskStatus = [self](const Json& row, const Json& completion) {
    return self ? self->complete(row, completion) : dw::readyFuture(std::optional<QString>());
  };
}

QCoro::Task<RecordPermissions> TasksPage::askPermissions() { return useCases_->permissions(); }

}  // namespace corvel
