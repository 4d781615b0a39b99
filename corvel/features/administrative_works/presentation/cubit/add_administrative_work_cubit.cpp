/*
 * Feeds the add-work form with clients and turns what was typed into a new work. Loading publishes
 * the stored clients first, then asks the server for changes since the stored dates, merges them
 * on a worker and stores the outcome. Submitting takes a request body and a matching local row
 * from the controllers and selections before it waits, then gives both to OfflineWrite, which runs
 * the server call or the queued path. Both flows are coroutines that may outlive the form, so they
 * test their owner guard after waiting and before they touch members or publish.
 */
#include "corvel/features/administrative_works/presentation/cubit/add_administrative_work_cubit.h"

#include <QDate>
#include <QHash>

#include "corvel/core/async/off_thread.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/models/administrative_work_collection.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/network/failure_mapper.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/navigation/pending_client.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/core/services/local_administrative_works_storage.h"
#include "corvel/core/services/local_clients_with_cases_storage.h"
#include "corvel/core/services/offline_write.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/services/smart_sync_service.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/models/administrative_work_model.h"
#include "corvel/features/administrative_works/data/repositories/add_administrative_work_repository.h"
#include "corvel/features/cases/data/repositories/case_details_repository.h"

namespace corvel {

namespace add_work {

using desktop_workspace::TextController;

// An absent map, a missing key and a JSON null all read as an empty string, so callers need one
// test only.
QString textOf(const std::optional<Json>& map, const char* key) {
  if (!map) return {};
  const Json* value = json::find(*map, key);
  return value && !value->is_null() ? json::textForm(*value) : QString();
}

// The server writes ISO dates and the board dates a work by its stored text: a day typed day
// first goes out as year-month-day.
QString isoDate(const QString& typed) {
  // Text that does not parse as a date is kept, trimmed, instead of being dropped.
  const QString trimmed = typed.trimmed();
  const std::optional<QDate> date = EntryDateField::parse(trimmed);
  return date ? EntryDateField::format(*date) : trimmed;
}

// Finds the work in the shapes an answer may take: {"data": {"id": 5}}, {"data": {"data": {"id":
// 5}}} or {"id": 5} itself. An object under "data" takes precedence over an id beside it. Without
// an id in the object chosen the result is none, and the submit's sync step then stores no row.
std::optional<AdministrativeWorkModel> extractWork(const Json& answer) {
  if (!answer.is_object()) return std::nullopt;
  const Json* taken = nullptr;
  const Json* data = json::find(answer, "data");
  if (data && data->is_object()) {
    taken = data;
    const Json* inner = json::find(*data, "data");
    // The inner object counts only when the outer one has no id, so a work that happens to carry
    // its own "data" field is still read as the work.
    if (inner && inner->is_object() && !json::find(*data, "id")) taken = inner;
  } else if (json::find(answer, "id")) {
    taken = &answer;
  }
  if (!taken || !json::find(*taken, "id")) return std::nullopt;
  return AdministrativeWorkModel::fromJson(*taken);
}

// The changed clients over the stored list: one with the same id and kind of client takes its
// place, a new one goes to the end.
QList<ClientWithCasesModel> mergeChanged(QList<ClientWithCasesModel> stored, const QList<ClientWithCasesModel>& changed) {
  // An office's list against a long change: found by key, not by a scan of the list per change.
  const auto keyOf = [](const ClientWithCasesModel& client) {
    // Companies and other clients may share an id, so the kind is part of the key: id 7 gives "c7"
    // for a company and "n7" otherwise.
    return (PendingClient::isCompanyKind(client.type) ? QLatin1Char('c') : QLatin1Char('n')) + client.id;
  };
  QHash<QString, qsizetype> at;
  at.reserve(stored.size() + changed.size());
  for (qsizetype i = 0; i < stored.size(); ++i) {
    const QString key = keyOf(stored[i]);
    // When the stored list holds a key twice, the first position is kept and is the one a change
    // replaces.
    if (!at.contains(key)) at.insert(key, i);
  }
  for (const ClientWithCasesModel& client : changed) {
    const QString key = keyOf(client);
    if (const auto found = at.constFind(key); found != at.cend()) {
      stored[*found] = client;
    } else {
      // The index is taken before the append, so it is the slot the client is about to fill: with
      // three stored, the new one is recorded at 3. A later change with the same key then replaces
      // it instead of adding a second entry.
      at.insert(key, stored.size());
      stored << client;
    }
  }
  return stored;
}

}  // namespace add_work

using namespace add_work;

// The text controllers are created with the cubit as parent, so they live as long as it does and
// keep the typed text whenever the form's widgets are built anew.
AddAdministrativeWorkCubit::AddAdministrativeWorkCubit(std::shared_ptr<AddAdministrativeWorkRepository> repository,
                                                       QObject* parent)
    : SafeCubit<AddAdministrativeWorkState>(AddAdministrativeWorkInitial{}, parent),
      nameController(new TextController({}, this)),
      executionDateController(new TextController({}, this)),
      executionTimeController(new TextController({}, this)),
      dueDateController(new TextController({}, this)),
      dueTimeController(new TextController({}, this)),
      requirementsController(new TextController({}, this)),
      executionPlaceController(new TextController({}, this)),
      notesController(new TextController({}, this)),
      repository_(std::move(repository)) {}

// Copies the current public fields into a state, so a later change to the fields does not alter a
// state already published.
AddAdministrativeWorkLoaded AddAdministrativeWorkCubit::loadedState() const {
  AddAdministrativeWorkLoaded loaded;
  loaded.clients = clients;
  loaded.selectedClient = selectedClient;
  loaded.isLinkedToCase = isLinkedToCase;
  loaded.selectedCase = selectedCase;
  return loaded;
}

// Works on the text alone: it splits at the slashes, swaps the outer parts and pads day and month
// to two digits. "2025-03-05" has no slash, makes one part and so comes back as it was.
QString AddAdministrativeWorkCubit::convertDueDate(const QString& text) {
  if (text.isEmpty()) return text;
  const QStringList parts = text.split(u'/');
  if (parts.size() != 3) return text;
  return parts[2] + u'-' + parts[1].rightJustified(2, u'0') + u'-' + parts[0].rightJustified(2, u'0');
}

// Publishes up to three loaded states: the stored list, the list merged with the server's answer,
// and the list storing hands back if that differs. It clears previousId at its start, so a value
// meant for the submit has to be set after this call.
QCoro::Task<void> AddAdministrativeWorkCubit::loadInitialData() {
  const OwnerGuard owner(this);
  previousId.reset();
  std::shared_ptr<AddAdministrativeWorkRepository> repository = repository_;
  QString failureText;
  try {
    if (!AuthStorageService::getUserData()) {
      publish(AddAdministrativeWorkError{QStringLiteral("لم يتم العثور على بيانات المستخدم")});
      co_return;
    }
    QCoro::Task<std::optional<QList<ClientWithCasesModel>>> reading = LocalClientsWithCasesStorage::readClientsWithCases();
    const QList<ClientWithCasesModel> cached = (co_await std::move(reading)).value_or(QList<ClientWithCasesModel>());
    // The cubit may be gone after any wait, so the guard is tested before clients is written or a
    // state published; the same test follows the later waits.
    if (!owner) co_return;
    consoleLine(QStringLiteral("Clients with cases: %1 stored").arg(cached.size()));
    if (!cached.isEmpty()) {
      clients = cached;
      publish(loadedState());
    } else {
      publish(AddAdministrativeWorkLoading{});
    }
    // These dates decide what the answer means: with at least one of them sent it is a set of
    // changes, with neither it is the whole list.
    const Json dates = LocalClientsWithCasesStorage::getLastUpdateDates();
    const std::optional<QString> clientsAt = json::optText(dates, {"clientsUpdatedAt"});
    const std::optional<QString> corporatesAt = json::optText(dates, {"corporatesUpdatedAt"});
    QCoro::Task<Json> fetch = repository->fetchClientsWithCases(clientsAt, corporatesAt);
    const Json answer = co_await std::move(fetch);
    if (!owner) co_return;
    if (!answer.value("success", false)) {
      const QString error = json::text(answer, {"error"});
      publish(AddAdministrativeWorkError{error.isEmpty() ? QStringLiteral("فشل في تحميل الموكلين") : error});
      co_return;
    }
    // Held by shared pointer so that the worker's lambda can keep the answer without copying the
    // whole list.
    auto data = std::make_shared<Json>(answer.contains("data") ? answer["data"] : Json());
    // The nested value is copied out before the assignment, because it lives inside the object
    // being overwritten.
    if (data->is_object() && data->contains("data")) *data = Json((*data)["data"]);
    if (!data->is_array()) {
      consoleLine(QStringLiteral("Clients with cases: unexpected data format"));
      // With a stored list already on screen, an answer in another form leaves that list in place;
      // the error is published only when there is nothing to show.
      if (cached.isEmpty()) publish(AddAdministrativeWorkError{QStringLiteral("تنسيق البيانات من الخادم غير متوقع")});
      co_return;
    }
    // With dates the server sends only what changed since then; without, its whole list.
    const bool sentDates = clientsAt || corporatesAt;
    // An office's clients, each with its cases: read and merged on a worker.
    QCoro::Task<std::pair<qsizetype, QList<ClientWithCasesModel>>> merging =
        async::onWorker(owner.ticket(), [data, cached, sentDates] {
          QList<ClientWithCasesModel> fromServer;
          fromServer.reserve(qsizetype(data->size()));
          for (const Json& item : *data) {
            // One entry that is not an object ends the whole merge. The exception reaches the
            // catch below, before clients is changed or anything is stored.
            if (!item.is_object()) throw TracedError(QStringLiteral("عنصر في قائمة الموكلين ليس كائناً"));
            fromServer << ClientWithCasesModel::fromJson(item);
          }
          const qsizetype received = fromServer.size();
          // An empty answer keeps the stored list, whether or not dates were sent.
          if (fromServer.isEmpty()) return std::pair(received, cached);
          // With dates, stored A, B and changes B2, C give A, B2, C. Without dates the server's
          // list replaces the stored one, so clients it no longer holds drop out.
          return std::pair(received, sentDates ? mergeChanged(cached, fromServer) : std::move(fromServer));
        });
    auto [received, merged] = co_await std::move(merging);
    if (!owner) co_return;
    consoleLine(QStringLiteral("Clients with cases: %1 from the server").arg(received));
    clients = std::move(merged);
    // The merged list is shown before it is stored, so the form does not wait for the write.
    publish(loadedState());
    QCoro::Task<QList<ClientWithCasesModel>> storing =
        LocalClientsWithCasesStorage::storeClientsWithCases(owner.ticket(), clients);
    QList<ClientWithCasesModel> shown = co_await std::move(storing);
    // A client or case the office changed meanwhile is picked as the office left it.
    if (owner && shown != clients) {
      clients = std::move(shown);
      publish(loadedState());
    }
    co_return;
  } catch (...) {
    failureText = describe(std::current_exception()).message;
  }
  // Only the catch leads here, as the other paths have returned by now. Whatever was raised by
  // reading, fetching, merging or storing ends as this one error state.
  if (owner) publish(AddAdministrativeWorkError{QStringLiteral("خطأ في تحميل الموكلين: ") + failureText});
}

// Reads the live controllers and selections, so it has to run before the submit first waits. A
// choice that was not made is sent as null instead of being left out.
Json AddAdministrativeWorkCubit::requestBody() const {
  Json body = Json::object();
  const QString clientId = textOf(selectedClient, "id");
  body["client_id"] = selectedClient ? json::str(clientId) : Json();
  body["client_type"] = selectedClient && json::find(*selectedClient, "type") ? (*selectedClient)["type"] : Json();
  body["title"] = json::str(nameController->text().trimmed());
  body["execution_date"] = json::str(isoDate(executionDateController->text()));
  const QString time = executionTimeController->text().trimmed();
  // A blank execution time becomes midnight, while a blank due time further down is sent as null.
  body["execution_time"] = json::str(time.isEmpty() ? QStringLiteral("00:00") : time);
  body["due_date"] = json::str(convertDueDate(dueDateController->text().trimmed()));
  const QString dueTime = dueTimeController->text().trimmed();
  body["due_time"] = dueTime.isEmpty() ? Json() : json::str(dueTime);
  body["required_during_execution"] = json::str(requirementsController->text().trimmed());
  body["execution_location"] = json::str(executionPlaceController->text().trimmed());
  body["notes"] = json::str(notesController->text().trimmed());
  // Both the link flag and a chosen case are needed: a case still selected after the link is
  // switched off is not sent.
  body["case_id"] = isLinkedToCase && selectedCase ? json::str(textOf(selectedCase, "id")) : Json();
  body["work_type"] = json::str(workType);
  body["previous_id"] = previousId ? Json(*previousId) : Json();
  return body;
}

// Holds the same form values as the request body, but under the local table's columns and with the
// client's name added, so a queued work can be listed before the server knows it. The row is
// marked pending, and the temporary id is added by the queued callback.
Json AddAdministrativeWorkCubit::optimisticRow(const std::optional<QString>& caseId, const QString& clientId) const {
  AdministrativeWorkCollection row;
  row.caseId = caseId;
  row.clientId = clientId;
  row.administrativeWorkName = nameController->text().trimmed();
  row.executionPlace = executionPlaceController->text().trimmed();
  row.workType = workType;
  const QString type = textOf(selectedClient, "type");
  row.clientType = selectedClient && json::find(*selectedClient, "type") ? std::optional<QString>(type) : std::nullopt;
  row.requirements = requirementsController->text().trimmed();
  row.workDate = isoDate(executionDateController->text());
  row.notes = notesController->text().trimmed();
  row.clientName = textOf(selectedClient, "name");
  row.caseTitle = selectedCase && json::find(*selectedCase, "title") ? std::optional<QString>(textOf(selectedCase, "title"))
                                                                     : std::nullopt;
  row.isDane = false;
  row.canUpdateStatus = true;
  const QString now = iso::local(appClock().now());
  row.createdAt = now;
  row.updatedAt = now;
  row.cachedAt = appClock().now();
  Json map = row.toMap();
  map["sync_status"] = "pending";
  return map;
}

QCoro::Task<void> AddAdministrativeWorkCubit::submitAdministrativeWork() {
  if (isClosed()) co_return;
  // The page may close while the server answers: the save then still ends its write and its
  // clean-up with what it took here, and publishes nothing.
  const OwnerGuard owner(this);
  AddAdministrativeWorkSubmitting submitting;
  submitting.clients = clients;
  submitting.selectedClient = selectedClient;
  submitting.isLinkedToCase = isLinkedToCase;
  submitting.selectedCase = selectedCase;
  publish(std::move(submitting));

  std::exception_ptr failure;
  try {
    // The body and the ids are taken once, ahead of the write, so edits made in the form meanwhile
    // cannot make the sent and the stored work differ.
    const Json body = requestBody();
    const QString clientId = textOf(selectedClient, "id");
    const std::optional<QString> caseId =
        isLinkedToCase && selectedCase ? std::optional<QString>(textOf(selectedCase, "id")) : std::nullopt;
    QList<ParentRef> parents;
    // A client or case that was itself made offline has only a temporary id. It is named as a
    // parent together with the body field that holds it, which ties this write to the create it
    // depends on.
    if (OutboxService::isTempId(clientId)) parents << ParentRef{QStringLiteral("client_id"), clientId};
    if (OutboxService::isTempId(caseId)) parents << ParentRef{QStringLiteral("case_id"), *caseId};

    std::shared_ptr<AddAdministrativeWorkRepository> repository = repository_;
    ServerCall<std::optional<AdministrativeWorkModel>> serverCall =
        [repository, body](QString key) -> QCoro::Task<std::optional<AdministrativeWorkModel>> {
      QCoro::Task<Json> post = repository->addAdministrativeWork(body, key);
      const Json answer = co_await std::move(post);
      // An answer without success is raised as an error, so it is not taken for a saved work and
      // the server's own message reaches the form.
      if (!answer.value("success", false)) {
        const QString message = json::text(answer, {"message"});
        throw TracedError(message.isEmpty() ? QStringLiteral("فشل في إضافة العمل الإداري") : message);
      }
      co_return extractWork(answer.contains("data") ? answer["data"] : Json());
    };
    // Made before the attempt: the form may be gone when the write is queued.
    const Json pendingRow = optimisticRow(caseId, clientId);
    // Captures the finished row by value and adds the temporary id as server_id. Replace lets a
    // second insert under the same key overwrite the row instead of failing.
    std::function<void(const QString&)> onQueued = [pendingRow](const QString& tempId) {
      Json row = pendingRow;
      row["server_id"] = json::str(tempId);
      sql::insert(DbManager::ensureUserDb(), QStringLiteral("administrative_works"), row, sql::Conflict::Replace);
    };
    std::function<void(const std::optional<AdministrativeWorkModel>&)> onSynced =
        [](const std::optional<AdministrativeWorkModel>& work) {
          if (work) LocalAdministrativeWorksStorage::addOrUpdateWork(*work);
        };
    QCoro::Task<OfflineWriteResult<std::optional<AdministrativeWorkModel>>> write =
        OfflineWrite::run<std::optional<AdministrativeWorkModel>>(
            QStringLiteral("/add/administrative"), QString::fromLatin1(kWorksEntity), std::move(serverCall), body,
            std::move(onQueued), std::move(onSynced), {}, parents);
    const OfflineWriteResult<std::optional<AdministrativeWorkModel>> result = co_await std::move(write);

    owner.ticket().require();
    // The cached case no longer lists all its works once this one is added. A case with a
    // temporary id is skipped.
    if (caseId && !OutboxService::isTempId(caseId)) CaseDetailsRepository().clearCaseCache(*caseId);
    // Runs before the owner test, so other screens hear of the new work even when the form was
    // closed during the save.
    SmartSyncService::notifyRelatedEntities(
        QString::fromLatin1(kWorksEntity), caseId ? std::optional<QStringList>(QStringList{*caseId}) : std::nullopt,
        clientId.isEmpty() ? std::nullopt : std::optional<QStringList>(QStringList{clientId}));
    if (!owner) co_return;
    // Both outcomes are a success for the form; the message tells whether the work reached the
    // server or waits in the outbox.
    publish(AddAdministrativeWorkSuccess{result.synced ? QStringLiteral("تم إضافة العمل الإداري بنجاح")
                                                       : QString::fromUtf16(kSavedLocally)});
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!owner) co_return;
  const FailureRef mapped = mapExceptionToFailure(failure);
  // Prefers the message meant for the user, then the failure's own text, and an empty string when
  // there is no mapped failure.
  publish(AddAdministrativeWorkError{userMessageFor(mapped).value_or(mapped ? mapped->message() : QString())});
}

}  // namespace corvel
