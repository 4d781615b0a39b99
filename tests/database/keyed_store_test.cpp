// The bulk store of a server list on a real account file: which rows are left alone, updated in
// place, written anew or deleted, the order the table reads back in, and the rollback of a list
// that fails to convert.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "corvel/core/database/keyed_rows.h"
#include "corvel/core/database/sql.h"
#include "corvel/core/repositories/general_case_repository.h"
#include "corvel/core/utils/errors.h"
#include "tests/database/database_fixture.h"
#include "tests/support/async_test.h"

namespace corvel::testing::keyed_store_test {
namespace {

const char* const kOldStamp = "2020-01-01T00:00:00.000";

struct StoredRow {
  const char* serverId;
  const char* title;
  const char* sync = nullptr;  // the local sync state; null when absent
};

struct Listed {
  const char* serverId;
  const char* title;
};

struct StoreCase {
  const char* name;
  std::vector<StoredRow> before;
  std::vector<Listed> list;
  bool wholeList;  // replaceAllFromServer; else saveAll
  // "server_id:title:sync" in the order of the local id.
  QStringList after;
  // Server ids whose row kept its local id, and those whose row was not written at all.
  QStringList sameId;
  QStringList notWritten;
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

CaseModel listedCase(const Listed& listed) {
  CaseModel m;
  m.id = QString::fromUtf8(listed.serverId);
  m.caseTitle = QString::fromUtf8(listed.title);
  m.caseNumber = QStringLiteral("12");
  m.year = QStringLiteral("2026");
  m.court = QStringLiteral("محكمة شمال القاهرة");
  return m;
}

// Converts like the adapter, but refuses the case whose id is "boom", as a broken mapping would.
class RefusingCases : public GeneralCaseRepository {
 protected:
  CaseCollection fromModel(const CaseModel& model) const override {
    if (model.id == QLatin1String("boom")) throw JsonFormatError("cannot convert");
    return GeneralCaseRepository::fromModel(model);
  }
};

class KeyedStore : public DatabaseTest, public ::testing::WithParamInterface<StoreCase> {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    DbManager::initGlobal();
    DbManager::initUser(QStringLiteral("7"));
  }

  struct Row {
    qint64 id;
    QString cachedAt;
  };

  // The row a store of the same case would write, stamped long ago, with its own sync state.
  static void insertStored(const StoredRow& stored) {
    Json row = CaseModelMapper::toCollection(listedCase({stored.serverId, stored.title})).toMap();
    row["cached_at"] = kOldStamp;
    row["sync_status"] = stored.sync ? Json(stored.sync) : Json();
    sql::insert(DbManager::ensureUserDb(), QStringLiteral("cases"), row);
  }

  static QStringList contents() {
    QStringList rows;
    for (const Json& row : sql::select(DbManager::ensureUserDb(),
                                       QStringLiteral("SELECT server_id, case_title, sync_status FROM cases ORDER BY id")))
      rows << json::textForm(row["server_id"]) + QLatin1Char(':') + json::textForm(row["case_title"]) +
                  QLatin1Char(':') + (row["sync_status"].is_null() ? QString() : json::textForm(row["sync_status"]));
    return rows;
  }

  static QHash<QString, Row> rowsById() {
    QHash<QString, Row> rows;
    for (const Json& row :
         sql::select(DbManager::ensureUserDb(), QStringLiteral("SELECT id, server_id, cached_at FROM cases")))
      rows.insert(json::textForm(row["server_id"]), Row{row["id"].get<qint64>(), json::textForm(row["cached_at"])});
    return rows;
  }
};

TEST_P(KeyedStore, WritesOnlyWhatChangedAndKeepsTheListOrder) {
  const StoreCase& c = GetParam();
  for (const StoredRow& stored : c.before) insertStored(stored);
  const QHash<QString, Row> before = rowsById();

  QList<CaseModel> models;
  for (const Listed& listed : c.list) models << listedCase(listed);
  GeneralCaseRepository cases;
  if (c.wholeList)
    cases.replaceAllFromServer(models);
  else
    cases.saveAll(models);

  EXPECT_EQ(contents(), c.after);
  const QHash<QString, Row> after = rowsById();
  QStringList sameId;
  QStringList notWritten;
  for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
    const auto old = before.constFind(it.key());
    if (old == before.constEnd() || old->id != it->id) continue;
    sameId << it.key();
    if (it->cachedAt == QLatin1String(kOldStamp)) notWritten << it.key();
  }
  sameId.sort();
  notWritten.sort();
  EXPECT_EQ(sameId, c.sameId);
  EXPECT_EQ(notWritten, c.notWritten);
  // A row that was written carries the store's time.
  for (auto it = after.constBegin(); it != after.constEnd(); ++it)
    if (!c.notWritten.contains(it.key()))
      EXPECT_EQ(it->cachedAt, iso::local(clock_.now())) << it.key().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rules, KeyedStore,
    ::testing::Values(
        StoreCase{"UnchangedRowsAreLeftAlone", {{"1", "أ"}, {"2", "ب"}}, {{"1", "أ"}, {"2", "ب"}}, true,
                  {"1:أ:", "2:ب:"}, {"1", "2"}, {"1", "2"}},
        StoreCase{"AChangedRowIsUpdatedInPlace", {{"1", "أ"}, {"2", "ب"}}, {{"1", "أ"}, {"2", "ب معدلة"}}, true,
                  {"1:أ:", "2:ب معدلة:"}, {"1", "2"}, {"1"}},
        StoreCase{"RowsGoneFromTheListAreDeleted", {{"1", "أ"}, {"2", "ب", "synced"}, {"3", "ج"}}, {{"3", "ج"}}, true,
                  {"3:ج:"}, {"3"}, {"3"}},
        StoreCase{"TemporaryAndPendingRowsStayBeforeTheList",
                  {{"tmp_1", "محلية", "pending"}, {"5", "معلقة", "pending"}, {"6", "قديمة", "synced"}, {"7", "قديمة"}},
                  {{"8", "جديدة"}},
                  true,
                  {"tmp_1:محلية:pending", "5:معلقة:pending", "8:جديدة:"},
                  {"5", "tmp_1"},
                  {"5", "tmp_1"}},
        StoreCase{"AListedPendingRowTakesTheServersRow", {{"5", "محلية", "pending"}, {"6", "أ"}}, {{"5", "من الخادم"}},
                  true, {"5:من الخادم:"}, {"5"}, {}},
        // The same values but a sync state the server's row does not have: written all the same.
        StoreCase{"AListedPendingRowWithTheSameValuesIsSettled", {{"5", "أ", "pending"}}, {{"5", "أ"}}, true,
                  {"5:أ:"}, {"5"}, {}},
        StoreCase{"AListedRowAfterAKeptOneMovesBehindIt", {{"1", "أ"}, {"2", "ب", "pending"}}, {{"1", "أ"}}, true,
                  {"2:ب:pending", "1:أ:"}, {"2"}, {"2"}},
        StoreCase{"ANewRowFirstPutsTheRestBehindIt", {{"1", "أ"}, {"2", "ب"}}, {{"3", "ج"}, {"1", "أ"}, {"2", "ب"}},
                  true, {"3:ج:", "1:أ:", "2:ب:"}, {}, {}},
        StoreCase{"AnEmptyListKeepsOnlyWhatWaitsForTheServer", {{"1", "أ"}, {"tmp_2", "ب", "pending"}}, {}, true,
                  {"tmp_2:ب:pending"}, {"tmp_2"}, {"tmp_2"}},
        StoreCase{"SaveAllKeepsUnlistedRowsAndSkipsUnchangedOnes", {{"1", "أ"}, {"2", "ب"}, {"3", "ج"}},
                  {{"2", "ب معدلة"}, {"3", "ج"}}, false, {"1:أ:", "2:ب معدلة:", "3:ج:"}, {"1", "2", "3"}, {"1", "3"}},
        StoreCase{"SaveAllPutsAListedRowBehindTheUnlistedOnes", {{"1", "أ"}, {"2", "ب"}}, {{"1", "أ"}}, false,
                  {"2:ب:", "1:أ:"}, {"2"}, {"2"}},
        StoreCase{"ARepeatedServerIdEndsWhereItsLastCopyStands", {}, {{"1", "أ"}, {"2", "ب"}, {"1", "أ ثانية"}}, false,
                  {"2:ب:", "1:أ ثانية:"}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyedStore, AListThatFailsToConvertChangesNothing) {
  insertStored({"1", "أ"});
  insertStored({"tmp_2", "ب", "pending"});
  const QStringList before = contents();
  const QHash<QString, Row> ids = rowsById();
  RefusingCases refusing;
  for (bool wholeList : {true, false}) {
    const QList<CaseModel> models{listedCase({"1", "أ معدلة"}), listedCase({"3", "ج"}), listedCase({"boom", "د"})};
    EXPECT_THROW(wholeList ? refusing.replaceAllFromServer(models) : refusing.saveAll(models), JsonFormatError);
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(rowsById()["1"].id, ids["1"].id);
  }
  // The file takes the next store: no transaction was left open.
  GeneralCaseRepository().replaceAllFromServer({listedCase({"3", "ج"})});
  EXPECT_EQ(contents(), (QStringList{"tmp_2:ب:pending", "3:ج:"}));
}

// The list a store on the worker gives back is made from the values it bound, not read back: on
// odd rows it must be the table as a read gives it, and the table what the column maps would have
// written (a twin table stored through the maps the same way serves as the reference).
TEST_F(KeyedStore, TheListAStoreGivesBackIsTheTableReadBack) {
  const QSqlDatabase db = DbManager::ensureUserDb();
  QString schema = sql::scalar(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'cases'"))->toString();
  schema.replace(QStringLiteral("TABLE IF NOT EXISTS cases"), QStringLiteral("TABLE cases_maps"));
  schema.replace(QStringLiteral("TABLE cases"), QStringLiteral("TABLE cases_maps"));
  sql::exec(db, schema);

  auto stored = [&db](const QString& serverId, const QString& title, const Json& sync, const Json& outcome) {
    for (const char* table : {"cases", "cases_maps"}) {
      Json row = CaseModelMapper::toCollection(listedCase({"", ""})).toMap();
      row["server_id"] = json::str(serverId);
      row["case_title"] = json::str(title);
      row["outcome"] = outcome;
      row["cached_at"] = kOldStamp;
      row["sync_status"] = sync;
      sql::insert(db, QLatin1String(table), row);
    }
  };
  stored("tmp_2", "أنشئت دون اتصال", "pending", Json());
  stored("4", "معلقة وغير مدرجة", "pending", Json());
  stored("1", "باقية كما هي", Json(), Json());
  stored("3", "تغير حقل", "synced", Json());
  stored("5", "حذفها الخادم", "synced", Json());
  stored("6", "معلقة ومدرجة", "pending", Json());
  stored("7", "تتأخر في القائمة", Json(), Json());
  stored("8", "نتيجة فارغة", Json(), Json());

  auto listed = [](const char* id, const QString& title) {
    CaseModel m = listedCase({id, ""});
    m.caseTitle = title;
    return m;
  };
  CaseModel changed = listed("3", QStringLiteral("تغير حقل"));
  changed.judge = QStringLiteral("قاض آخر");
  CaseModel emptyOutcome = listed("8", QStringLiteral("نتيجة فارغة"));
  emptyOutcome.outcome = QString();  // present but empty: no longer the stored null
  CaseModel bare;                    // only an id: every other text absent
  bare.id = QStringLiteral("10");
  bare.caseTitle = QStringLiteral("نص ") + QChar(0xD800) + QStringLiteral(" مكسور");
  // In place: 1 (unchanged), 3, 6 and 8; 7 stands after 8 now and moves; 9 is listed twice.
  const QList<CaseModel> list{listed("1", QStringLiteral("باقية كما هي")), changed, listed("6", QStringLiteral("من الخادم")),
                              emptyOutcome, listed("7", QStringLiteral("تتأخر في القائمة")), listed("9", QStringLiteral("جديدة")),
                              bare, listed("9", QStringLiteral("جديدة، نسختها الأخيرة"))};

  GeneralCaseRepository cases;
  const QList<CaseModel> given = testing::runSync(cases.replaceAllFromServerOnWorker(SessionTicket::current(), list, true));

  // The reference: each model's column map, stored by the same rules.
  std::vector<sql::KeyedRow> maps;
  for (const CaseModel& model : list) {
    CaseCollection row = CaseModelMapper::toCollection(model);
    row.cachedAt = clock_.now();
    maps.push_back(sql::keyedRowOf(row.toMap(), maps.empty() ? nullptr : &maps.back()));
  }
  {
    sql::Transaction transaction(db);
    sql::writeKeyedRows(db, QStringLiteral("cases_maps"), maps, sql::Unlisted::DeleteSettled);
    transaction.commit();
  }
  EXPECT_EQ(sql::select(db, QStringLiteral("SELECT * FROM cases ORDER BY id")),
            sql::select(db, QStringLiteral("SELECT * FROM cases_maps ORDER BY id")));

  const QList<CaseModel> readBack = cases.getAll();
  QStringList order;
  for (const CaseModel& model : given) order << model.id;
  EXPECT_EQ(order, (QStringList{"tmp_2", "4", "1", "3", "6", "8", "7", "10", "9"}));
  ASSERT_EQ(given, readBack);
  // Alike to the null: an absent text comes back empty, as the table gives it.
  for (qsizetype i = 0; i < given.size(); ++i) {
    for (QString CaseModel::*text : {&CaseModel::caseTitle, &CaseModel::caseNumber, &CaseModel::judge,
                                     &CaseModel::clientId, &CaseModel::courtDegreeType}) {
      EXPECT_EQ((given[i].*text).isNull(), (readBack[i].*text).isNull()) << given[i].id.toStdString();
    }
    EXPECT_EQ(given[i].outcome.has_value(), readBack[i].outcome.has_value()) << given[i].id.toStdString();
  }
}

// A row in place is left alone only where the update's own check would leave it: the values it
// compares are told apart by SQLite's rules (types, NULL against empty text, a column the row does
// not carry reset to its default), never by a looser comparison.
struct CellCase {
  const char* name;
  const char* stored;  // the values of a, b, n, d as SQL, stored before
  std::vector<std::pair<const char*, QVariant>> bound;  // the row's columns besides server_id and cached_at
  bool written;
  const char* after;  // quote() of a, b, n, d afterwards
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class KeyedCells : public DatabaseTest, public ::testing::WithParamInterface<CellCase> {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    DbManager::initGlobal();
    DbManager::initUser(QStringLiteral("7"));
  }
};

TEST_P(KeyedCells, AStoredRowIsWrittenExactlyWhenTheUpdateWouldChangeIt) {
  const CellCase& c = GetParam();
  const QSqlDatabase db = DbManager::ensureUserDb();
  sql::exec(db, QStringLiteral("CREATE TABLE cells (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id TEXT UNIQUE NOT NULL, "
                               "a TEXT, b, n INTEGER, d TEXT DEFAULT 'x', cached_at TEXT)"));
  sql::exec(db, QStringLiteral("INSERT INTO cells (server_id, a, b, n, d, cached_at) VALUES ('1', ") +
                    QString::fromUtf8(c.stored) + QStringLiteral(", 'old')"));
  sql::KeyedRow row;
  row.columns << QStringLiteral("server_id") << QStringLiteral("cached_at");
  row.values << QStringLiteral("1") << QStringLiteral("new");
  for (const auto& [column, value] : c.bound) {
    row.columns << QString::fromUtf8(column);
    row.values << value;
  }
  {
    sql::Transaction transaction(db);
    sql::writeKeyedRows(db, QStringLiteral("cells"), {row}, sql::Unlisted::Keep);
    transaction.commit();
  }
  const std::vector<Json> after = sql::select(
      db, QStringLiteral("SELECT id, quote(a) || '|' || quote(b) || '|' || quote(n) || '|' || quote(d) AS cells, cached_at FROM cells"));
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0]["id"], 1);
  EXPECT_EQ(json::textForm(after[0]["cells"]), QString::fromUtf8(c.after));
  EXPECT_EQ(json::textForm(after[0]["cached_at"]), c.written ? QStringLiteral("new") : QStringLiteral("old"));
}

const QVariant kNull;

INSTANTIATE_TEST_SUITE_P(
    Rules, KeyedCells,
    ::testing::Values(
        CellCase{"SameArabicTextIsLeftAlone", "'محكمة شمال القاهرة', 'ب', 5, 'x'",
                 {{"a", QStringLiteral("محكمة شمال القاهرة")}, {"b", QStringLiteral("ب")}, {"n", qint64(5)}, {"d", QStringLiteral("x")}},
                 false, "'محكمة شمال القاهرة'|'ب'|5|'x'"},
        CellCase{"AMarkOverALetterIsAChange", "'محكمة', NULL, NULL, 'x'",
                 {{"a", QStringLiteral("مَحكمة")}, {"b", kNull}, {"n", kNull}, {"d", QStringLiteral("x")}},
                 true, "'مَحكمة'|NULL|NULL|'x'"},
        CellCase{"EmptyTextOverNullIsAChange", "NULL, NULL, NULL, 'x'",
                 {{"a", QStringLiteral("")}, {"b", kNull}, {"n", kNull}, {"d", QStringLiteral("x")}}, true,
                 "''|NULL|NULL|'x'"},
        CellCase{"NullOverEmptyTextIsAChange", "'', NULL, NULL, 'x'",
                 {{"a", QVariant(QString())}, {"b", kNull}, {"n", kNull}, {"d", QStringLiteral("x")}}, true,
                 "NULL|NULL|NULL|'x'"},
        CellCase{"TextOverTheSameNumberInAnUntypedColumnIsAChange", "'a', 5, NULL, 'x'",
                 {{"a", QStringLiteral("a")}, {"b", QStringLiteral("5")}, {"n", kNull}, {"d", QStringLiteral("x")}},
                 true, "'a'|'5'|NULL|'x'"},
        CellCase{"AnEqualBigIntegerIsLeftAlone", "'a', NULL, 9007199254740993, 'x'",
                 {{"a", QStringLiteral("a")}, {"b", kNull}, {"n", qint64(9007199254740993LL)}, {"d", QStringLiteral("x")}},
                 false, "'a'|NULL|9007199254740993|'x'"},
        CellCase{"ABigIntegerOneApartIsAChange", "'a', NULL, 9007199254740993, 'x'",
                 {{"a", QStringLiteral("a")}, {"b", kNull}, {"n", qint64(9007199254740992LL)}, {"d", QStringLiteral("x")}},
                 true, "'a'|NULL|9007199254740992|'x'"},
        CellCase{"ACarriedColumnLeftOutIsResetToItsDefault", "'a', NULL, NULL, 'y'",
                 {{"a", QStringLiteral("a")}, {"b", kNull}, {"n", kNull}}, true, "'a'|NULL|NULL|'x'"},
        CellCase{"AColumnLeftOutThatHoldsItsDefaultIsLeftAlone", "'a', NULL, NULL, 'x'",
                 {{"a", QStringLiteral("a")}, {"b", kNull}, {"n", kNull}}, false, "'a'|NULL|NULL|'x'"},
        CellCase{"AColumnWithoutDefaultLeftOutIsCleared", "'a', 'z', NULL, 'x'",
                 {{"a", QStringLiteral("a")}, {"n", kNull}, {"d", QStringLiteral("x")}}, true, "'a'|NULL|NULL|'x'"},
        CellCase{"AColumnWithoutDefaultLeftOutThatIsNullIsLeftAlone", "'a', NULL, NULL, 'x'",
                 {{"a", QStringLiteral("a")}, {"n", kNull}, {"d", QStringLiteral("x")}}, false, "'a'|NULL|NULL|'x'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvel::testing::keyed_store_test
