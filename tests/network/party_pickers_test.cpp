// The case pickers' client and opponent lists, fetched incrementally and kept on the device.

#include "corvel/core/database/db_manager.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/features/cases/data/case_records_repository.h"
#include "corvel/features/cases/data/parties_repository.h"
#include "corvel/core/repositories/corporate_client_repository_isar.h"
#include "corvel/core/models/user_model.h"
#include "tests/network/network_fixture.h"

namespace corvel::testing {
namespace {

// Runs the pickers' repositories against answers set per path and looks at what the fetches leave
// behind: rows in the user database, lists and marks in key-value storage, and the query of the
// last request.
class PartyPickersTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    const Json user{{"id", 7},
                    {"name", "م"},
                    {"email", "m@office.test"},
                    {"created_at", "2024-01-01T10:00:00Z"},
                    {"updated_at", "2024-01-01T10:00:00Z"},
                    {"user_type", "Owner"}};
    // The id 7 is part of the storage keys the tests write, such as user_7_max_client_id; with
    // another id here those keys would miss.
    runSync(AuthStorageService::startSession(UserModel::fromJson(user), QStringLiteral("t"), false));
  }

  void answer(const QString& path, int status, const Json& body) {
    // Paths are given without /api. Setting one path again replaces its answer and leaves the
    // others in force, since the handler looks into answers_ at request time.
    answers_[QStringLiteral("/api") + path] = CannedAnswer::json(status, body);
    server_.handler = [this](const RecordedRequest& r) -> std::optional<CannedAnswer> {
      if (answers_.contains(r.path)) return answers_.value(r.path);
      return std::nullopt;
    };
  }

  // The marks as sent, which may differ from those stored. At least one request must have been
  // made; a missing parameter reads as an empty string.
  QPair<QString, QString> lastMarks() {
    const RecordedRequest& r = server_.requests().back();
    return {r.query.queryItemValue("maxClientId"), r.query.queryItemValue("maxCorporateId")};
  }

  static Json person(int id, const char* name) {
    return Json{{"id", id}, {"name", name}, {"phone", "010"}, {"nationalId", "2"}, {"type", "فرد"}};
  }
  static Json company(int id, const char* name) { return Json{{"id", id}, {"name", name}, {"type", "شركة"}}; }

  QHash<QString, CannedAnswer> answers_;
};

TEST_F(PartyPickersTest, ClientsAreFetchedAboveTheMarksAndCompaniesReplacedById) {
  const QString path = QStringLiteral("/add/clint_to_case/list");
  // A client edited offline keeps its edit.
  sql::insert(DbManager::ensureUserDb(), QStringLiteral("clients"),
              Json{{"server_id", "3"}, {"name", "تعديل محلي"}, {"phone", "1"}, {"national_id", "1"},
                   {"cached_at", "2024-01-01T00:00:00"}, {"sync_status", "pending"}});
  answer(path, 200, Json{{"data", {{"clients", {person(7, "أ"), person(3, "ب"), company(40, "شركة1")}}}}});
  QList<Json> clients = runSync(PartiesRepository::getClientsForCase());
  EXPECT_EQ(sql::scalar(DbManager::ensureUserDb(), QStringLiteral("SELECT name FROM clients WHERE server_id = '3'"))
                ->toString(),
            QStringLiteral("تعديل محلي"));
  // No mark is saved and no company is stored yet, so the first request asks from 0 for both.
  EXPECT_EQ(lastMarks(), qMakePair(QStringLiteral("0"), QStringLiteral("0")));
  // The mark is the highest person id, 7, although 3 came later in the list; company ids have a
  // mark of their own.
  EXPECT_EQ(PartiesRepository::getMaxClientId(), 7);
  EXPECT_EQ(PartiesRepository::getMaxCorporateId(), 40);
  ASSERT_EQ(clients.size(), 3);

  // The flat form is read alike; the same company id replaces the stored entry.
  answer(path, 200, Json{{"clients", {company(40, "شركة جديدة"), person(5, "ج")}}});
  clients = runSync(PartiesRepository::getClientsForCase());
  EXPECT_EQ(lastMarks(), qMakePair(QStringLiteral("7"), QStringLiteral("40")));
  // Person 5 is kept but lies below the mark, which stays at 7 instead of falling to the id just
  // received.
  EXPECT_EQ(PartiesRepository::getMaxClientId(), 7);
  QStringList companies;
  for (const Json& c : clients)
    if (c["type"] == "شركة") companies << QString::fromStdString(c["name"].get<std::string>());
  EXPECT_EQ(companies, QStringList{QStringLiteral("شركة جديدة")});
  EXPECT_EQ(clients.size(), 4);

  // An emptied company list asks for every company again; the client mark stays.
  LocalKeyValueStorage::save(QStringLiteral("user_7_case_corporate_clients"), Json::array());
  answer(path, 200, Json{{"data", "nothing"}});
  clients = runSync(PartiesRepository::getClientsForCase());
  // The stored company mark is still 40, yet 0 is sent because the company list is empty; asking
  // above 40 would not bring company 40 back.
  EXPECT_EQ(lastMarks(), qMakePair(QStringLiteral("7"), QStringLiteral("0")));
  EXPECT_EQ(PartiesRepository::getMaxCorporateId(), 40);  // a bad answer changes no mark
  // Persons 7, 3 and 5 come from the device, as the answer held no list.
  EXPECT_EQ(clients.size(), 3);
}

TEST_F(PartyPickersTest, MarksReadTolerantlyAndNoAnswerGivesTheDeviceCopy) {
  struct Case {
    Json stored;
    qint64 expected;
  };
  // A number and a string of digits are both read; text that is no number and a value of another
  // type give 0, the mark that asks from the start.
  for (const Case& c : {Case{Json(12), 12}, Case{Json("15"), 15}, Case{Json("x1"), 0}, Case{Json::array(), 0}}) {
    LocalKeyValueStorage::save(QStringLiteral("user_7_max_client_id"), c.stored);
    EXPECT_EQ(PartiesRepository::getMaxClientId(), c.expected) << c.stored.dump();
  }
  // Entries that are not objects must be skipped, so with the server out of reach one company is
  // left to offer.
  LocalKeyValueStorage::save(QStringLiteral("user_7_case_corporate_clients"),
                             Json::array({company(2, "ش"), "junk", 5}));
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  const QList<Json> clients = runSync(PartiesRepository::getClientsForCase());
  ASSERT_EQ(clients.size(), 1);
  EXPECT_EQ(clients[0]["type"], "شركة");
}

TEST_F(PartyPickersTest, OpponentRowsFillGapsButNeverOverwriteRecordsOrPendingEdits) {
  const QSqlDatabase db = DbManager::ensureUserDb();
  // Three kinds of stored row: 1 has a pending edit, 2 carries data and so counts as a full
  // record, and 3 is a bare listing row. Of these, 3 alone takes the server's name; 4 is new and
  // gets inserted.
  sql::insert(db, QStringLiteral("opponents"),
              Json{{"server_id", "1"}, {"name", "معدّل محلياً"}, {"cached_at", "2024-01-01T00:00:00"},
                   {"sync_status", "pending"}});
  sql::insert(db, QStringLiteral("opponents"),
              Json{{"server_id", "2"}, {"name", "سجل كامل"}, {"data", "{}"}, {"cached_at", "2024-01-01T00:00:00"}});
  sql::insert(db, QStringLiteral("opponents"),
              Json{{"server_id", "3"}, {"name", "قديم"}, {"cached_at", "2024-01-01T00:00:00"}});
  const Json list = Json::array({Json{{"id", 1}, {"name", "خادم1"}}, Json{{"id", 2}, {"name", "خادم2"}},
                                 Json{{"id", 3}, {"name", "خادم3"}}, Json{{"id", 4}, {"name", "جديد"}}});
  answer(QStringLiteral("/opponents"), 200, Json{{"opponents", list}});
  const QList<Json> fetched = runSync(PartiesRepository::getOpponentsForCase());
  EXPECT_EQ(fetched.size(), 4) << ConsoleCapture::lines().join("\n").toStdString();

  QStringList names;
  for (const Json& row : sql::select(db, QStringLiteral("SELECT server_id, name FROM opponents ORDER BY server_id")))
    names << QString::fromStdString(row["server_id"].get<std::string>() + "=" + row["name"].get<std::string>());
  EXPECT_EQ(names, (QStringList{"1=معدّل محلياً", "2=سجل كامل", "3=خادم3", "4=جديد"}));

  answer(QStringLiteral("/opponents"), 500, Json{{"message", "x"}});
  // The failed fetch falls back to the four rows kept by the one before.
  EXPECT_EQ(runSync(PartiesRepository::getOpponentsForCase()).size(), 4);
}

TEST_F(PartyPickersTest, ClientOptionsOfferEachCompanyOnceAndTemporaryOnesByTheirTemporaryId) {
  const QSqlDatabase db = DbManager::ensureUserDb();
  // Company 40 is both in this table and in the server's list, so it could be offered twice;
  // tmp_abc exists in the table alone.
  for (const char* id : {"40", "tmp_abc"})
    sql::insert(db, QStringLiteral("corporate_clients"),
                Json{{"server_id", id}, {"name", "ش"}, {"cached_at", "2024-01-01T00:00:00"}});
  answer(QStringLiteral("/add/clint_to_case/list"), 200, Json{{"clients", {person(7, "أ"), company(40, "ش")}}});
  CaseRecordsRepository repo;
  // True asks for clients and companies together, false further down for opponents.
  const QList<Json> options = runSync(repo.partyOptions(true));
  QStringList keys;
  for (const Json& o : options) keys << QString::fromStdString(o["type"].get<std::string>() + ":" + o["id"].get<std::string>());
  EXPECT_EQ(keys, (QStringList{"فرد:7", "شركة:40", "شركة:tmp_abc"}));

  answer(QStringLiteral("/opponents"), 200, Json{{"data", {Json{{"id", 9}, {"name", nullptr}}}}});
  const QList<Json> opponents = runSync(repo.partyOptions(false));
  ASSERT_EQ(opponents.size(), 1);
  // The number 9 becomes text, a null name becomes an empty one, and opponents carry no type,
  // unlike the client options above.
  EXPECT_EQ(opponents[0], (Json{{"id", "9"}, {"name", ""}}));
}

}  // namespace
}  // namespace corvel::testing
