// Two loads of one list overlap and the server answers the first one last: the stored table keeps
// the newer answer, so the next offline opening and the pickers show what the screen showed.

#include "corvel/app/di/injection.h"
#include "corvel/core/cubits/records_board_cubit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/models/notification_entity.h"
#include "corvel/features/administrative_works/domain/usecases/administrative_works_usecases.h"
#include "corvel/features/clients/presentation/cubit/corporate_client_list_cubit.h"
#include "corvel/features/clients/presentation/cubit/natural_clients_list_cubit.h"
#include "corvel/features/court_officer_reports/domain/usecases/court_officer_reports_usecases.h"
#include "corvel/features/employees/domain/usecases/employees_usecases.h"
#include "corvel/features/opponents/presentation/cubit/opponents_list_cubit.h"
#include "corvel/features/sessions/data/repositories/expert_sessions_repository.h"
#include "corvel/features/sessions/domain/usecases/sessions_usecases.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

using Load = std::function<QCoro::Task<void>()>;

// One list holder: where its list comes from, how one record of it reads, how the holder is made
// (ready for a load) and which ids its store holds afterwards.
struct ListHolder {
  // Also becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  const char* path;
  // Builds a record in the shape the server sends, with the fields that list's model is given
  // here; the id is what tells the older answer from the newer.
  std::function<Json(int id)> record;
  Json (*answer)(Json records);
  // The returned function can be called repeatedly, and each call starts another load on the same
  // holder. The overlap under test needs exactly that.
  std::function<Load(di::Registry&)> make;
  std::function<QStringList()> storedIds;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const ListHolder& holder, std::ostream* out) { *out << holder.name; }

// The endpoints wrap their lists differently, so each row of the table picks the wrapper its list
// is answered with.
Json dataAnswer(Json records) { return Json{{"data", std::move(records)}}; }
Json statusAnswer(Json records) { return Json{{"status", true}, {"data", std::move(records)}}; }
Json successAnswer(Json records) { return Json{{"success", true}, {"data", std::move(records)}}; }

// Reads the table itself, not the holder's state, because the screen could be right while the
// stored rows are stale. Row order makes the joined text predictable.
QStringList tableIds(const char* table) {
  QStringList ids;
  for (const Json& row : sql::select(DbManager::ensureUserDb(),
                                     QStringLiteral("SELECT server_id FROM %1 ORDER BY rowid").arg(QLatin1String(table))))
    ids << json::textForm(row["server_id"]);
  return ids;
}

template <typename Model>
Load board(di::Registry& registry) {
  // The lambda shares ownership, so the holder lives as long as the load function does and both
  // loads run on one object.
  std::shared_ptr<RecordsBoardCubit<Model>> holder = registry.create<RecordsBoardCubit<Model>>();
  return [holder] { return holder->load(); };
}

// The client lists start a load of their own once the event loop runs: it is let finish first.
template <typename Cubit, typename Row>
std::shared_ptr<Cubit> settledClientList(di::Registry& registry) {
  std::shared_ptr<Cubit> holder = registry.create<Cubit>();
  // An error ends the wait too, or a failed first load would keep the test here. If that first
  // load were still under way, its request could be taken for the older one of the test.
  waitUntil([&] {
    return std::holds_alternative<ClientListLoaded<Row>>(holder->state()) ||
           std::holds_alternative<ClientListError<Row>>(holder->state());
  });
  return holder;
}

const ListHolder kHolders[] = {
    {"NaturalClients", "/api/clients", [](int id) { return Json{{"id", id}, {"name", "موكل"}}; }, dataAnswer,
     [](di::Registry& r) -> Load {
       auto holder = settledClientList<NaturalClientsListCubit, ClientModel>(r);
       return [holder] { return holder->fetchNaturalClients(true); };
     },
     [] { return tableIds("clients"); }},
    {"Companies", "/api/getCompanyList", [](int id) { return Json{{"id", id}, {"company_name", "شركة"}}; }, dataAnswer,
     [](di::Registry& r) -> Load {
       auto holder = settledClientList<CorporateClientListCubit, ClientCorporate>(r);
       return [holder] { return holder->fetchCorporateClients(); };
     },
     [] { return tableIds("corporate_clients"); }},
    {"Cases", "/api/cases", [](int id) { return Json{{"id", id}, {"case_title", "قضية"}}; }, dataAnswer,
     board<CaseModel>, [] { return tableIds("cases"); }},
    {"Sessions", "/api/sessions", [](int id) { return Json{{"id", id}, {"session_title", "جلسة"}, {"case_id", 12}}; },
     dataAnswer, board<SessionModel>, [] { return tableIds("sessions"); }},
    {"ExpertSessions", "/api/expert-sessions",
     [](int id) { return Json{{"id", id}, {"title", "معاينة"}, {"case_id", 12}}; }, dataAnswer, board<ExpertSession>,
     [] {
       QStringList ids;
       // Expert sessions are read through their repository's cache instead of by a query on a
       // table.
       for (const ExpertSession& session : runSync(ExpertSessionsRepository().getCached())) ids << session.id;
       return ids;
     }},
    {"AdministrativeWorks", "/api/administrative-orders",
     [](int id) { return Json{{"id", id}, {"client_id", 4}, {"administrative_work_name", "عمل"}}; }, dataAnswer,
     board<AdministrativeWorkModel>, [] { return tableIds("administrative_works"); }},
    {"CourtOfficerReports", "/api/court_officer_reports",
     [](int id) { return Json{{"id", id}, {"notice_type", "إعلان"}}; }, dataAnswer, board<CourtOfficerReportModel>,
     [] { return tableIds("court_officer_reports"); }},
    {"Opponents", "/api/opponents",
     [](int id) { return Json{{"id", id}, {"name", "خصم"}, {"opponent_type", "شخص طبيعي"}}; }, statusAnswer,
     [](di::Registry& r) -> Load {
       std::shared_ptr<OpponentsListCubit> holder = r.create<OpponentsListCubit>();
       return [holder] { return holder->fetchOpponents(); };
     },
     [] { return tableIds("opponents"); }},
    {"Employees", "/api/employees",
     [](int id) {
       return Json{{"id", id},           {"user_id", nullptr},         {"name", "موظف"},
                   {"phone", "010"},     {"nationalId", "2990101"},    {"updated_at", "2026-01-01T09:00:00"},
                   {"user_type", "AdminEmployee"}};
     },
     dataAnswer, board<EmployeeModel>, [] { return tableIds("employees"); }},
    {"Notifications", "/api/notifications",
     [](int id) {
       return Json{{"id", id}, {"title", "إشعار"}, {"body", "b"}, {"is_read", false}, {"created_at", "2026-03-01 10:00:00"}};
     },
     successAnswer, board<NotificationEntity>, [] { return tableIds("notifications"); }},
};

class OvertakenListLoadTest : public SyncTest, public ::testing::WithParamInterface<ListHolder> {
 protected:
  // The order matters: the base class prepares the environment, then the session is opened, and
  // the holders' dependencies are registered last.
  void SetUp() override {
    SyncTest::SetUp();
    // The employees list is stored only for a signed-in user.
    startOwnerSession();
    setupDependencies(registry_);
  }

  di::Registry registry_;
};

TEST_P(OvertakenListLoadTest, TheOlderAnswerArrivingLastLeavesTheNewerOneStored) {
  const ListHolder& holder = GetParam();
  // Each request gets the list current when it arrives; holding keeps its answer back.
  Json current = holder.answer(Json::array());
  // The handler holds current by reference and reads it when a request arrives, so changing it
  // between two loads gives them different answers. It must be set before the load it is meant for
  // is launched.
  server_.handler = [&](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.method == QLatin1String("GET") && request.path == QLatin1String(holder.path))
      return CannedAnswer::json(200, current);
    return std::nullopt;
  };
  // Made after the handler is in place, since the client lists already send a request here; they
  // get the empty list.
  const Load load = holder.make(registry_);

  current = holder.answer(Json::array({holder.record(1)}));
  server_.holdAnswers(true);
  const auto older = launch(load());
  // Waits until the first request has reached the server and its answer, record 1, is fixed.
  // Changing current any sooner could give both loads the same list.
  waitUntil([&] { return server_.heldCount() == 1; });
  // Ends the holding for later requests; the answer already held stays back until releaseHeld.
  server_.holdAnswers(false);

  current = holder.answer(Json::array({holder.record(2)}));
  const auto newer = launch(load());
  waitUntil([&] { return newer->done; });
  ASSERT_FALSE(newer->error);
  // Proves that the newer list was stored before the older answer is let go. Otherwise the last
  // check could pass without an overlap having taken place.
  ASSERT_EQ(holder.storedIds().join(u',').toStdString(), "2");

  server_.releaseHeld();
  waitUntil([&] { return older->done; });
  // A late overwrite would leave 1 here, and a merge of both answers would leave two ids.
  EXPECT_EQ(holder.storedIds().join(u',').toStdString(), "2");
}

// Names each case after its holder instead of its index, so a failure says at once which list is
// affected.
INSTANTIATE_TEST_SUITE_P(Holders, OvertakenListLoadTest, ::testing::ValuesIn(kHolders),
                         [](const ::testing::TestParamInfo<ListHolder>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvel::testing
