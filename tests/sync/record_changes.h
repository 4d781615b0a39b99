#pragma once
// The office's changes of one record of each kind, made through the repositories as the pages make
// them, and the answers a server gives for the records: shared by the tests of what every stored
// copy of a record shows while and after the office changes it.

#include <QCoreApplication>
#include <functional>
#include <memory>

#include "corvel/core/database/models/session_collection.h"
#include "corvel/core/models/add_opponent_model.h"
#include "corvel/core/models/opponent_details_model.h"
#include "corvel/core/repositories/administrative_work_repository_isar.h"
#include "corvel/core/repositories/session_repository.h"
#include "corvel/core/services/local_opponents_storage.h"
#include "corvel/features/administrative_works/data/repositories/add_administrative_work_repository.h"
#include "corvel/features/administrative_works/data/repositories/administrative_work_records_repository.h"
#include "corvel/features/cases/data/case_records_repository.h"
#include "corvel/features/cases/data/repositories/add_case_repository.h"
#include "corvel/features/cases/data/repositories/add_opponent_repository.h"
#include "corvel/features/clients/data/client_accounts_repository.h"
#include "corvel/features/clients/data/client_records_repository.h"
#include "corvel/features/clients/data/client_write_repository.h"
#include "corvel/features/clients/data/clients_repository.h"
#include "corvel/features/court_officer_reports/data/repositories/court_officer_report_records_repository.h"
#include "corvel/features/opponents/data/repositories/opponent_details_repository.h"
#include "corvel/features/clients/domain/usecases/clients_usecases.h"
#include "corvel/features/opponents/data/repositories/opponents_list_repository.h"
#include "corvel/features/sessions/data/repositories/expert_report_repository.h"
#include "corvel/features/sessions/data/repositories/expert_sessions_repository.h"
#include "corvel/features/sessions/data/repositories/session_outcome_repository.h"
#include "corvel/features/sessions/data/repositories/session_records_repository.h"
#include "corvel/features/sessions/data/repositories/sessions_repository.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing::changes {

// The values the server and the office give a record's changed field, in the order they come: what
// the server first said, what an answer asked for before the office's change says, what the office
// changed it to, and what the server says later (once it has the change, or a colleague changed it).
inline const QString kFirst = QStringLiteral("2025-01-01");
inline const QString kOlder = QStringLiteral("2025-02-02");
inline const QString kEdited = QStringLiteral("2026-12-20");
inline const QString kNewest = QStringLiteral("2027-01-05");

// One place that holds a record: a statement giving the text that holds its changed field, or no
// row once the record is gone.
struct Place {
  const char* what;
  const char* statement;
  bool global = false;  // of the global database (the stored copies of details)
};

// What the place holds now; nothing for a place without the record.
inline std::optional<QString> heldIn(const Place& place) {
  const QSqlDatabase database = place.global ? DbManager::globalDb() : DbManager::ensureUserDb();
  const std::optional<QVariant> value = sql::scalar(database, QString::fromLatin1(place.statement));
  if (!value || value->isNull()) return std::nullopt;
  return value->toString();
}

// Every place holds the record, showing `value` and none of the others.
inline void expectEverywhere(const std::vector<Place>& places, const QString& value, const char* when) {
  for (const Place& place : places) {
    const std::optional<QString> text = heldIn(place);
    ASSERT_TRUE(text) << place.what << " holds the record " << when;
    EXPECT_TRUE(text->contains(value)) << place.what << " shows " << value.toStdString() << " " << when
                                       << "; it holds " << text->left(300).toStdString();
    for (const QString& other : {kFirst, kOlder, kEdited, kNewest})
      if (other != value)
        EXPECT_FALSE(text->contains(other)) << place.what << " still shows " << other.toStdString() << " " << when;
  }
}

inline void expectNowhere(const std::vector<Place>& places, const char* when) {
  for (const Place& place : places) EXPECT_FALSE(heldIn(place)) << place.what << " holds the record " << when;
}

// A call on a repository that lives as long as the call.
template <typename Call>
std::function<QCoro::Task<void>()> run(Call call) {
  return [call]() -> QCoro::Task<void> {
    auto running = call();
    co_await std::move(running);
  };
}

inline std::shared_ptr<SessionRecordsRepository> sessionRecords() {
  return std::make_shared<SessionRecordsRepository>(std::make_shared<AddSessionRepository>(),
                                                    std::make_shared<SessionRepository>());
}

struct WorkRecords : AdministrativeWorkRecordsRepository {
  WorkRecords()
      : AdministrativeWorkRecordsRepository(std::make_shared<AdministrativeWorkRepositoryIsar>(),
                                            std::make_shared<AddAdministrativeWorkRepository>()) {}
};

inline Json caseDetails(const Json& sessions, const Json& tasks, const Json& reports, const QString& title = {}) {
  Json data = Json::object();
  data["case"] = Json{{"id", 201}, {"title", title.isEmpty() ? "إيجار" : json::toStd(title)}};
  data["sessions"] = sessions;
  data["tasks"] = tasks;
  data["court_officer_reports"] = reports;
  return Json{{"success", true}, {"data", data}};
}

inline Json sessionItem(const QString& date) {
  return Json{{"id", 31}, {"agenda", "مرافعة"}, {"date", json::toStd(date)}, {"time", "10:00"}, {"requirements", "مذكرة"}};
}

inline Json workItem(const QString& title) {
  return Json{{"id", 32}, {"title", json::toStd(title)}, {"description", "قسم الدقي"}, {"type", "written"}};
}

inline QCoro::Task<void> editSession(QString id, QString date) {
  std::shared_ptr<SessionRecordsRepository> records = sessionRecords();
  Json body{{"session_title", "مرافعة"}, {"session_date", json::toStd(date)}, {"session_time", "10:30"},
            {"requirements", "مذكرة"}, {"notes", ""}};
  QCoro::Task<void> editing = records->edit(id, std::move(body));
  co_await std::move(editing);
}

inline QCoro::Task<void> deleteSession(QString id) {
  std::shared_ptr<SessionRecordsRepository> records = sessionRecords();
  QCoro::Task<void> removing = records->remove(id);
  co_await std::move(removing);
}

inline QCoro::Task<void> editWork(qint64 id, QString title) {
  WorkRecords records;
  QCoro::Task<void> editing = records.update(id, Json{{"administrative_work_name", json::toStd(title)}});
  co_await std::move(editing);
}

inline QCoro::Task<void> deleteWork(qint64 id) {
  WorkRecords records;
  QCoro::Task<void> removing = records.remove(id);
  co_await std::move(removing);
}

inline QCoro::Task<void> editCase(QString title) {
  AddCaseRepository repository;
  AddCaseModel model;
  model.title = title;
  QCoro::Task<Json> editing = repository.updateCase(QStringLiteral("201"), model);
  const Json result = co_await std::move(editing);
  if (!json::find(result, "success") || result.at("success") != true) throw ApiException(QStringLiteral("refused"), 422);
}

inline QCoro::Task<void> deleteCase() {
  CaseRecordsRepository repository;
  QCoro::Task<void> removing = repository.remove(QStringLiteral("201"), CaseDeleteScope::single);
  co_await std::move(removing);
}

inline QCoro::Task<void> editClient(QString name) {
  ClientWriteRepository repository;
  IndividualClientDraft draft;
  draft.name = name;
  QCoro::Task<ClientSaveResult> saving = repository.updateIndividual(QStringLiteral("7"), draft);
  co_await std::move(saving);
}

inline QCoro::Task<void> deleteClient() {
  ClientRecordsRepository repository;
  QCoro::Task<void> removing = repository.remove(ClientKind::individual, QStringLiteral("7"));
  co_await std::move(removing);
}

inline QCoro::Task<void> editOpponent(QString name) {
  AddOpponentModel form;
  form.name = name;
  QCoro::Task<bool> saving = AddOpponentRepository::updateOpponent(61, form);
  co_await std::move(saving);
}

inline QCoro::Task<void> deleteOpponent() {
  OpponentsListRepository repository;
  OpponentDetailsModel opponent;
  opponent.id = 61;
  QCoro::Task<bool> removing = repository.deleteOpponent(opponent);
  co_await std::move(removing);
}

// Waits for what a load left running (a refresh started without waiting) to be read and stored.
inline void settleStores() {
  for (int round = 0; round < 3; ++round) {
    async::answerWorkers().waitForDone(5000);
    QCoreApplication::processEvents();
    runSync(onAccountWorker(SessionTicket::current(), [](const QSqlDatabase&) {}));
  }
}

}  // namespace corvel::testing::changes
