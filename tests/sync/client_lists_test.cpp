// The two server client lists and the state holders that show them.

#include "corvel/features/clients/data/clients_repository.h"
#include "corvel/core/repositories/client_repository.h"
#include "corvel/core/repositories/corporate_client_repository_isar.h"
#include "corvel/features/clients/presentation/cubit/corporate_client_list_cubit.h"
#include "corvel/features/clients/presentation/cubit/natural_clients_list_cubit.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

// Builds a row as the client list answers send it. Companies carry their name under "company_name"
// instead, which is why there are two builders.
Json person(int id, const char* name) { return Json{{"id", id}, {"name", name}}; }
Json company(int id, const char* name) { return Json{{"id", id}, {"company_name", name}}; }

// Only a loaded state holds records. Loading and error states give an empty list here, just as a
// loaded state without rows does, so a caller that must tell them apart has to check the state
// first.
template <typename T>
QStringList namesOf(const ClientListState<T>& state) {
  QStringList names;
  if (const auto* loaded = std::get_if<ClientListLoaded<T>>(&state))
    for (const T& row : *loaded->records) names << row.name;
  return names;
}

// Each published state in a short form: "loading", "error:<message>" or the names joined by "|".
template <typename T>
struct StateLog {
  QStringList entries;
  template <typename Cubit>
  explicit StateLog(Cubit& cubit) {
    // The lambda keeps this log's address, so the log must stay where it was built and not be
    // copied or moved. A loaded state without rows is logged as an empty string, not skipped, so
    // it still counts as an entry.
    QObject::connect(&cubit, &StateHolder::stateChanged, &cubit, [this, &cubit] {
      const auto& state = cubit.state();
      if (std::holds_alternative<ClientListLoading<T>>(state))
        entries << QStringLiteral("loading");
      else if (const auto* error = std::get_if<ClientListError<T>>(&state))
        entries << QStringLiteral("error:") + error->message;
      else
        entries << namesOf<T>(state).join(QLatin1Char('|'));
    });
  }
};

class ClientListsTest : public SyncTest {
 protected:
  // Writes through the repository, not with raw SQL, so a local row has the shape the application
  // itself stores. An id such as "tmp_9" stands for a client the server doesn't know yet.
  static void saveLocal(const QString& id, const QString& name) {
    ClientModel client;
    client.id = id;
    client.name = name;
    ClientRepository().save(client);
  }
};

TEST_F(ClientListsTest, ServerListsAskWithTheirQueriesAndKeepOrder) {
  server_.onJson("GET", "/api/clients", 200, Json{{"data", Json::array({person(5, "ب"), person(3, "أ")})}});
  // Four entries, two of them usable: id 10 has no company_name and 7 is no map. Ids 9 and 11 must
  // come through in the server's order.
  server_.onJson("GET", "/api/getCompanyList", 200,
                 Json{{"data", Json::array({company(9, "شركة"), Json{{"id", 10}}, 7, company(11, "نور")})}});
  const auto clients = runSync(ClientsRepository::getClients());
  ASSERT_EQ(clients.size(), 2);
  EXPECT_EQ(clients[0].id, "5");
  // queryItemValue gives an empty string for an absent parameter, so comparing with "0" also
  // proves that the parameter was sent.
  EXPECT_EQ(server_.requestsTo("/api/clients").front().query.queryItemValue("max_id"), "0");
  // The ids come back as 5, 3, the order of the answer. Sorting by id while storing would turn
  // them round.
  EXPECT_EQ(serverIds("clients"), (QStringList{"5", "3"}));

  const auto companies = runSync(CorporateClientRepository::getClients());
  QStringList ids;
  for (const auto& c : companies) ids << c.id;
  EXPECT_EQ(ids, (QStringList{"9", "11"}));  // the nameless and the non-map entries are left out
  const auto asked = server_.requestsTo("/api/getCompanyList");
  ASSERT_EQ(asked.size(), 1u);
  const QUrlQuery& query = asked.front().query;
  EXPECT_EQ(query.queryItemValue("type"), "corporate");
  EXPECT_EQ(query.queryItemValue("max_id"), "0");
}

TEST_F(ClientListsTest, MalformedListsFailWithTheirMessages) {
  struct Case {
    Json answer;
    bool corporate;
    QString message;
  };
  const QList<Case> cases{
      {Json{{"data", Json::object()}}, false, "صيغة البيانات المرجعة غير صحيحة"},
      {Json{{"data", Json::object()}}, true, "تنسيق البيانات غير متوقع من الخادم"},
      {Json{{"message", "x"}}, true, "تنسيق البيانات غير متوقع من الخادم"},
  };
  Json current;
  // The handler captures current by reference, so each assignment below changes the next answer
  // without a new handler being set.
  server_.handler = [&current](const RecordedRequest&) -> std::optional<CannedAnswer> {
    return CannedAnswer::json(200, current);
  };
  for (const Case& c : cases) {
    current = c.answer;
    const ApiException error = c.corporate ? apiErrorOf(CorporateClientRepository::getClients())
                                           : apiErrorOf(ClientsRepository::getClients());
    EXPECT_EQ(error.message(), c.message);
    // The server answered 200 and the failure arose while reading the body, so the error carries
    // no status code.
    EXPECT_FALSE(error.statusCode().has_value());
  }
  // One bad entry fails the whole natural client list, even with a valid row before it. The
  // company list differs: it drops such entries and keeps the rest.
  current = Json{{"data", Json::array({person(1, "أ"), 42})}};
  const ApiException notMap = apiErrorOf(ClientsRepository::getClients());
  EXPECT_TRUE(notMap.message().startsWith("خطأ في جلب البيانات: ")) << notMap.message().toStdString();
  // The text must be longer than its fixed prefix, so the cause has to follow it.
  EXPECT_GT(notMap.message().size(), QString("خطأ في جلب البيانات: ").size());
  EXPECT_TRUE(serverIds("clients").isEmpty());  // nothing stored from a failed read
}

TEST_F(ClientListsTest, CompanyListWithoutTokenSendsNothing) {
  // The fixture starts with a login, so it is ended first. The company list must then fail before
  // any request goes out.
  runSync(AuthStorageService::logout());
  EXPECT_EQ(apiErrorOf(CorporateClientRepository::getClients()).message(), "يجب تسجيل الدخول أولاً");
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(ClientListsTest, OfflineCompaniesFirstThenHighestId) {
  // Ids 9 and 120 tell numeric order from text order: as text "9" would come before "120", as
  // numbers 120 is the higher. The expected order is tmp_1, 120, 9.
  for (const auto& [id, name] : {std::pair{"9", "أ"}, {"tmp_1", "ب"}, {"120", "ج"}}) {
    ClientCorporate c;
    c.name = name;
    CorporateClientCollection row = CorporateClientMapper::toCollection(c);
    row.serverId = id;
    sql::insert(db(), "corporate_clients", row.toMap(), sql::Conflict::Replace);
  }
  QStringList names;
  for (const auto& c : CorporateClientRepositoryIsar().getAll()) names << c.name;
  EXPECT_EQ(names, (QStringList{"ب", "ج", "أ"}));
}

TEST_F(ClientListsTest, CompaniesLoadingThenSortedList) {
  // The server's order, Zeta, بدر, إيمان, is the exact reverse of the expected one, so a list
  // published unsorted can't pass.
  server_.onJson("GET", "/api/getCompanyList", 200,
                 Json{{"data", Json::array({company(2, "Zeta"), company(1, "بدر"), company(3, "إيمان")})}});
  CorporateClientListCubit cubit;
  // The log is attached after the holder is built and still sees "loading", so the first load must
  // not publish from within the constructor.
  StateLog<ClientCorporate> log(cubit);
  waitUntil([&] { return log.entries.size() == 2; });
  // A name starting with a Latin letter goes after every Arabic name.
  EXPECT_EQ(log.entries, (QStringList{"loading", "إيمان|بدر|Zeta"}));
}

TEST_F(ClientListsTest, NaturalHolderWithoutConnection) {
  struct Case {
    QStringList local;
    QStringList expected;
  };
  const QList<Case> cases{
      {{"ج", "أ", "ب"}, {"أ|ب|ج"}},        // the table once, no Loading, no Error
      {{}, {"loading", ""}},               // Loading, then an empty list
  };
  goOffline();
  for (const Case& c : cases) {
    // The cases share one database, so rows left by the first would hide the empty table that the
    // second needs.
    sql::exec(db(), "DELETE FROM clients");
    // Ids follow the list: ج gets 1, أ gets 2, ب gets 3. The expected أ|ب|ج matches neither
    // ascending nor descending ids, so it can only come from sorting by name.
    for (qsizetype i = 0; i < c.local.size(); ++i) saveLocal(QString::number(i + 1), c.local[i]);
    NaturalClientsListCubit cubit;
    StateLog<ClientModel> log(cubit);
    waitUntil([&] { return log.entries.size() == c.expected.size(); });
    // The wait above ends as soon as the expected count is reached. This pause lets a surplus
    // state arrive, such as an Error after the local list, so that the exact comparison catches
    // it.
    QTest::qWait(30);
    EXPECT_EQ(log.entries, c.expected);
  }
}

TEST_F(ClientListsTest, EmptyServerListKeepsClientsCreatedOffline) {
  saveLocal("4", "قديم");
  saveLocal("tmp_9", "جديد");
  // An empty but valid answer means the server has no clients. Client 4 therefore goes, while
  // tmp_9 stays because the server has never heard of it. The log shows both steps: the local list
  // first, then what is left.
  server_.onJson("GET", "/api/clients", 200, Json{{"data", Json::array()}});
  NaturalClientsListCubit cubit;
  StateLog<ClientModel> log(cubit);
  waitUntil([&] { return log.entries.size() == 2; });
  EXPECT_EQ(log.entries, (QStringList{"جديد|قديم", "جديد"}));
}

TEST_F(ClientListsTest, ForcedRefreshOnEmptyTableShowsNoLoading) {
  server_.onJson("GET", "/api/clients", 200, Json{{"data", Json::array({person(1, "أحمد")})}});
  NaturalClientsListCubit cubit;
  StateLog<ClientModel> log(cubit);
  // The first load finds an empty table and publishes "loading" and then the list. Both must be in
  // before the log is cleared, or a late one would be counted as part of the refresh.
  waitUntil([&] { return log.entries.size() == 2; });
  // Empties the table under a holder that already shows a list. The forced load finds no local
  // rows, yet must replace the shown list directly.
  sql::exec(db(), "DELETE FROM clients");
  log.entries.clear();
  runSync(cubit.fetchNaturalClients(true));
  EXPECT_EQ(log.entries, (QStringList{"أحمد"}));
}

TEST_F(ClientListsTest, OnlyTheNewestLoadPublishes) {
  // The first load's answer comes late and would show an older list.
  server_.on("GET", "/api/clients", CannedAnswer::json(200, Json{{"data", Json::array({person(1, "قديم")})}}, 400));
  // Answers are used up in order, so the first request gets the delayed one and the refresh gets
  // this one.
  server_.on("GET", "/api/clients", CannedAnswer::json(200, Json{{"data", Json::array({person(2, "حديث")})}}));
  NaturalClientsListCubit cubit;
  StateLog<ClientModel> log(cubit);
  QCoreApplication::processEvents();  // the first load starts
  // The first request must have reached the server before the refresh starts. Otherwise the
  // refresh could take the late answer meant for the first load.
  waitUntil([&] { return server_.requests().size() == 1; });
  runSync(cubit.fetchNaturalClients(true));
  // Outlasts the 400 ms delay of the first answer, so the outdated list has had its chance to be
  // published.
  QTest::qWait(600);
  // Guards the next check, as last() must not be called on an empty list.
  ASSERT_FALSE(log.entries.isEmpty());
  EXPECT_EQ(log.entries.last(), "حديث");
  EXPECT_FALSE(log.entries.contains("قديم"));
}

TEST_F(ClientListsTest, RefreshEventsOfClientsReloadUntilClosed) {
  server_.onJson("GET", "/api/clients", 200, Json{{"data", Json::array()}});
  server_.onJson("GET", "/api/getCompanyList", 200, Json{{"data", Json::array()}});
  NaturalClientsListCubit natural;
  CorporateClientListCubit corporate;
  // Each holder loads once when created. Both requests have to be seen before the helper clears
  // the record, or they would be counted as reloads.
  waitUntil([&] { return server_.requests().size() == 2; });
  // A reload is waited for as it comes; an event that brings none is given the time a reload takes
  // to ask (a loaded machine may let one pass unseen, but never fails a sound holder).
  const auto requestsAfter = [&](RefreshType type, std::size_t reloads) {
    server_.clearRequests();
    RefreshService::instance().notify(type);
    if (reloads == 0) QTest::qWait(150);
    else waitUntil([&] { return server_.requests().size() >= reloads; });
    QCoreApplication::processEvents();
    return server_.requests().size();
  };
  EXPECT_EQ(requestsAfter(RefreshType::session, 0), 0u);
  EXPECT_EQ(requestsAfter(RefreshType::client, 2), 2u);
  EXPECT_EQ(requestsAfter(RefreshType::all, 2), 2u);
  // Both holders are still alive after close(), so the zero below shows that closing alone ends
  // their reaction to refresh events.
  natural.close();
  corporate.close();
  EXPECT_EQ(requestsAfter(RefreshType::client, 0), 0u);
}

}  // namespace
}  // namespace corvel::testing
