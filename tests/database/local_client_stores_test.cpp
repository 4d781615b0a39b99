// The client stores on a real account file: the canonical details answer, the offline round trip
// of a client's details, the all-or-nothing replaces and the two client lists.

#include <gtest/gtest.h>

#include "corvel/core/services/local_client_storage.h"
#include "corvel/core/services/local_clients_list_storage.h"
#include "corvel/core/services/local_clients_with_cases_storage.h"
#include "tests/database/account_store_fixture.h"

namespace corvel {
namespace {

using testing::AccountStoreTest;
using testing::dump;
using testing::parse;
using testing::seedCase;
using testing::seedSession;
using testing::with;

// --- The canonical answer.

struct NormaliseCase {
  // Becomes the suffix of the generated test name, so it must be unique and made of letters,
  // digits or underscores.
  const char* name;
  const char* answer;
  const char* data;  // the expected "data", compared as text so that key order counts
};

class NormaliseServerResponse : public ::testing::TestWithParam<NormaliseCase> {};

// Only "data" is compared. Both sides go through the same parse and dump, so the line breaks in
// the raw strings do not matter while a key in the wrong place fails.
TEST_P(NormaliseServerResponse, GivesTheCanonicalData) {
  const Json result = LocalClientStorage::normalizeServerResponse(parse(GetParam().answer));
  EXPECT_EQ(dump(result["data"]), dump(parse(GetParam().data)));
}

// The rows pin where each value comes from. Canonical sections are added behind the keys already
// there, and data beats the top level: session "s" wins over "top". The spelling that wins depends
// on the place: with total_billed 500 and totalBilled 300, the total is 300 inside finance but 500
// outside it. Amounts are not converted, so the text "20" stays text.
INSTANTIATE_TEST_SUITE_P(
    Answers, NormaliseServerResponse,
    ::testing::Values(
        NormaliseCase{"ObjectSectionsBecomeListsInOrderAndUnknownKeysStay",
                      R"({"success": true, "data": {"info": {"name": "م"}, "documents": {"7": {"id": 7}, "9": {"id": 9}}}})",
                      R"({"info": {"name": "م"}, "documents": {"7": {"id": 7}, "9": {"id": 9}}, "cases": [],
                          "sesstion": [], "document": [{"id": 7}, {"id": 9}], "poa": [],
                          "finance": {"payments": [], "totalBilled": 0, "totalPaid": 0, "pendingAmount": 0},
                          "administrative_orders": [], "court_officer_reports": []})"},
        NormaliseCase{"TopLevelDetailsAreReadWhenThereIsNoData",
                      R"({"success": true, "cases": [{"id": 1}], "note": "x"})",
                      R"({"success": true, "cases": [{"id": 1}], "note": "x", "sesstion": [], "document": [],
                          "poa": [], "finance": {"payments": [], "totalBilled": 0, "totalPaid": 0, "pendingAmount": 0},
                          "administrative_orders": [], "court_officer_reports": []})"},
        NormaliseCase{"AListInDataIsNotReadButTopLevelTotalsAre", R"({"data": [{"cases": [1]}], "total_billed": 0.5})",
                      R"({"cases": [], "sesstion": [], "document": [], "poa": [],
                          "finance": {"payments": [], "totalBilled": 0.5, "totalPaid": 0, "pendingAmount": 0},
                          "administrative_orders": [], "court_officer_reports": []})"},
        NormaliseCase{"InsideFinanceCamelCaseWinsAndTheKeysKeepTheirOrder",
                      R"({"data": {"finance": {"total_billed": 500, "totalBilled": 300, "pending_amount": "20",
                          "last_payment": "2026-01-02", "client_payments": {"a": {"id": 4}}}}})",
                      R"({"finance": {"totalBilled": 300, "totalPaid": 0, "pendingAmount": "20",
                          "lastPayment": "2026-01-02", "payments": [{"id": 4}]}, "cases": [], "sesstion": [],
                          "document": [], "poa": [], "administrative_orders": [], "court_officer_reports": []})"},
        NormaliseCase{"AtTheTopLevelSnakeCaseWins",
                      R"({"data": {"total_billed": 500, "totalBilled": 300, "totalPaid": 7}, "payments": [{"id": 1}]})",
                      R"({"total_billed": 500, "totalBilled": 300, "totalPaid": 7, "cases": [], "sesstion": [],
                          "document": [], "poa": [],
                          "finance": {"payments": [{"id": 1}], "totalBilled": 500, "totalPaid": 7, "pendingAmount": 0},
                          "administrative_orders": [], "court_officer_reports": []})"},
        NormaliseCase{"TheDataWinsOverTheTopLevelAndNullsAreSkipped",
                      R"({"data": {"client_sessions": [{"id": "s"}], "poas": null, "authorizations": [{"n": 1}],
                          "administrativeOrders": [3]}, "sesstion": [{"id": "top"}], "Docs": [{"id": "d"}],
                          "courtOfficerReports": {"r": 5}})",
                      R"({"client_sessions": [{"id": "s"}], "poas": null, "authorizations": [{"n": 1}],
                          "administrativeOrders": [3], "cases": [], "sesstion": [{"id": "s"}],
                          "document": [{"id": "d"}], "poa": [{"n": 1}],
                          "finance": {"payments": [], "totalBilled": 0, "totalPaid": 0, "pendingAmount": 0},
                          "administrative_orders": [3], "court_officer_reports": [5]})"}),
    [](const auto& info) { return std::string(info.param.name); });

// An answer with no details at all still gets a "data" object with its list sections, while the
// envelope keys keep their values.
TEST(NormaliseServerResponseEnvelope, KeysBesideTheDataStayAsTheyCame) {
  const Json result = LocalClientStorage::normalizeServerResponse(parse(R"({"success": true, "message": "ok"})"));
  EXPECT_EQ(result["success"], true);
  EXPECT_EQ(result["message"], "ok");
  EXPECT_TRUE(result["data"]["cases"].is_array());
}

// --- One client's details offline.

class ClientDetailsStore : public AccountStoreTest {
 protected:
  // Normalising first lets the tests write server keys such as "sessions" or "poas". It also means
  // that a section left out reaches the store with its canonical key holding an empty list, just
  // like a section sent empty.
  static Json answer(const char* data) {
    return LocalClientStorage::normalizeServerResponse(Json{{"success", true}, {"data", parse(data)}});
  }
  // The user is fixed to "7", so a test that reads under another user key finds no document saved
  // here.
  static void save(const char* data, const QString& client = QStringLiteral("12")) {
    LocalClientStorage::saveClientDetails(QStringLiteral("7"), client, answer(data));
  }
  // Ids are compared as text because some are JSON numbers (3) and others strings ("s1"). Powers
  // have no "id" in these answers, hence the key parameter.
  static QStringList idsOf(const Json& list, const char* key = "id") {
    QStringList ids;
    for (const Json& item : list) ids << json::textForm(item[key]);
    return ids;
  }
};

// One item for each list section. The session gives its day as "date", the document has no
// category, and poa_attribute holds the text "null" rather than a JSON null; the round trip
// expects all three to come back in another form.
constexpr const char* kFullDetails = R"({
  "info": {"name": "منى", "phone": "010"},
  "cases": [{"id": 3, "case_title": "دعوى", "case_number": "55", "year": "2025"}],
  "sessions": [{"id": "s1", "session_title": "أولى", "date": "2026-01-05", "judge": "ق"}],
  "documents": [{"id": "d1", "title": "عقد"}],
  "poas": [{"POA_Number": "9", "poa_attribute": "null"}],
  "finance": {"totalBilled": 900, "totalPaid": 400, "payments": [{"id": "p1", "amount": 400}]}
})";

// Details are split on saving and joined on reading: info and the finance totals stay in one JSON
// document, while the list sections become table rows that getClientDetails puts back under the
// canonical keys.
TEST_F(ClientDetailsStore, SavedDetailsReadBackAsTheDocument) {
  save(kFullDetails);

  // The stored text must not contain the lists or the payments, or they would exist twice and
  // could drift apart. The totals that were not sent are filled in: pendingAmount as 0 and
  // lastPayment as null.
  const auto stored = sql::scalar(db(), QStringLiteral("SELECT details_json FROM client_details WHERE client_id = '12'"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->toString().toStdString(),
            dump(parse(R"({"success": true, "data": {"info": {"name": "منى", "phone": "010"},
                 "finance": {"totalBilled": 900, "totalPaid": 400, "pendingAmount": 0, "lastPayment": null}}})")));

  const auto back = LocalClientStorage::getClientDetails(QStringLiteral("7"), QStringLiteral("12"));
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["success"], true);
  const Json& data = (*back)["data"];
  EXPECT_EQ(data["info"]["name"], "منى");
  EXPECT_EQ(idsOf(data["cases"]), QStringList{"3"});
  EXPECT_EQ(data["cases"][0]["case_title"], "دعوى");
  EXPECT_EQ(data["cases"][0]["year"], "2025");
  EXPECT_EQ(idsOf(data["sesstion"]), QStringList{"s1"});
  // The server's "date" is read back as session_date.
  EXPECT_EQ(data["sesstion"][0]["session_date"], "2026-01-05");
  // Defaults replace what the answer did not usefully give: a missing category gets the general
  // label, and the text "null" is treated as no attribute.
  EXPECT_EQ(data["document"][0]["category"], "عام");
  EXPECT_EQ(data["poa"][0]["poaAttribute"], "بشخصه");
  EXPECT_EQ(data["finance"]["totalBilled"], 900);
  EXPECT_EQ(idsOf(data["finance"]["payments"]), QStringList{"p1"});
  EXPECT_EQ(data["finance"]["payments"][0]["amount"], 400.0);
  // The spread rows belong to the client.
  EXPECT_EQ(testing::AccountStoreTest::row("sessions", "s1")["client_id"], "12");
}

// Empty lists are not all handled alike. An empty document list means the client has none, so d1
// is deleted; empty payments or powers are not taken as an order to delete, so p1 and power 9
// remain.
TEST_F(ClientDetailsStore, AnEmptyDocumentListClearsButEmptyPaymentsOrPowersKeepTheirs) {
  save(kFullDetails);
  save(R"({"documents": [], "poas": [], "finance": {"payments": []}})");
  const auto back = LocalClientStorage::getClientDetails(QStringLiteral("7"), QStringLiteral("12"));
  ASSERT_TRUE(back);
  EXPECT_TRUE((*back)["data"]["document"].empty());
  EXPECT_EQ(idsOf((*back)["data"]["finance"]["payments"]), QStringList{"p1"});
  EXPECT_EQ(idsOf((*back)["data"]["poa"], "POA_Number"), QStringList{"9"});
}

TEST_F(ClientDetailsStore, ATakenIdRollsAReplaceBack) {
  save(kFullDetails);
  // Drops whatever the first save printed, so the messages matched below can come only from the
  // second one.
  console_.lines().clear();
  // Two payments with one id, and a document whose id another client's document holds.
  put("client_documents", parse(R"({"server_id": "d9", "client_id": "40", "user_id": "7", "file_name": "",
                                    "file_url": "", "file_type": "", "created_at": "", "updated_at": "",
                                    "cached_at": "2026-01-01T00:00:00.000"})"));
  // The first p2 and d2 would be acceptable by themselves. Each list is replaced as a unit,
  // though, so the repeated p2 undoes the payments and the taken d9 undoes the documents,
  // deletions included: p1 and d1 are back as the only rows.
  save(R"({"documents": [{"id": "d2"}, {"id": "d9"}],
           "finance": {"payments": [{"id": "p2", "amount": 1}, {"id": "p2", "amount": 2}]}})");

  const auto back = LocalClientStorage::getClientDetails(QStringLiteral("7"), QStringLiteral("12"));
  ASSERT_TRUE(back);
  EXPECT_EQ(idsOf((*back)["data"]["finance"]["payments"]), QStringList{"p1"});
  EXPECT_EQ(idsOf((*back)["data"]["document"]), QStringList{"d1"});
  // Both messages are expected because the two replaces fail independently: an error in one does
  // not keep the other from being tried.
  EXPECT_TRUE(console_.printedStartingWith(QStringLiteral("❌ Error saving the payments of client 12")));
  EXPECT_TRUE(console_.printedStartingWith(QStringLiteral("❌ Error saving the documents of client 12")));
}

TEST_F(ClientDetailsStore, ABadSessionCommitsNoneOfItsBatchButTheDocumentIsWritten) {
  save(R"({"info": {"name": "قديم"}, "documents": [{"id": "d1"}]})");
  // The number 5 is not a valid text for judge, so s2 cannot be stored. Case 3 and session s1 are
  // valid but share its batch and are lost with it.
  save(R"({"info": {"name": "جديد"}, "cases": [{"id": 3}], "sessions": [{"id": "s1"}, {"id": "s2", "judge": 5}],
           "documents": []})");

  EXPECT_TRUE(all("cases").empty());
  EXPECT_TRUE(all("sessions").empty());
  // The spread stopped before the documents step.
  EXPECT_EQ(serverIds("client_documents"), QStringList{"d1"});
  // The info is not part of the failed batch, so the new name is readable even though none of the
  // rows sent with it were stored.
  const auto back = LocalClientStorage::getClientDetails(QStringLiteral("7"), QStringLiteral("12"));
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["data"]["info"]["name"], "جديد");
  EXPECT_TRUE(console_.printedStartingWith(QStringLiteral("⚠️ Spreading the details of client 12 stopped")));
}

// A missing client_details row is not a missing answer: the reader still builds a successful
// document from the rows that carry this client id.
TEST_F(ClientDetailsStore, ANeverSavedClientReadsAsADocumentOfWhatTheTablesHold) {
  put("sessions", with(seedSession("s5"), {{"client_id", "99"}, {"session_title", "مؤجلة"}}));
  const auto back = LocalClientStorage::getClientDetails(QStringLiteral("7"), QStringLiteral("99"));
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["success"], true);
  const Json& data = (*back)["data"];
  EXPECT_TRUE(data["cases"].empty());
  EXPECT_EQ(idsOf(data["sesstion"]), QStringList{"s5"});
  // The totals live in the saved document, so without one finance holds nothing but the payments
  // list, and info is absent rather than empty.
  EXPECT_EQ(dump(data["finance"]), R"({"payments":[]})");
  EXPECT_FALSE(data.contains("info"));
}

TEST_F(ClientDetailsStore, TheDocumentIsReadUnderItsUserKeyAndRemovedAlone) {
  save(kFullDetails);
  // User "8" has no document for this client, so info is gone, yet case 3 still appears.
  const auto otherUser = LocalClientStorage::getClientDetails(QStringLiteral("8"), QStringLiteral("12"));
  ASSERT_TRUE(otherUser);
  EXPECT_FALSE((*otherUser)["data"].contains("info"));
  EXPECT_EQ(idsOf((*otherUser)["data"]["cases"]), QStringList{"3"}) << "the tables are read by client id alone";

  // Removal deletes the document alone. The rows spread from it stay, because other lists use the
  // same tables.
  LocalClientStorage::removeClientDetails(QStringLiteral("7"), QStringLiteral("12"));
  EXPECT_TRUE(all("client_details").empty());
  EXPECT_EQ(serverIds("cases"), QStringList{"3"});
}

// --- The spread over rows that other lists wrote.

TEST_F(ClientDetailsStore, APendingSessionSurvivesTheSpreadUnchanged) {
  // A pending row holds a local change that the server has not received, so the server's title and
  // date must not replace it.
  const Json pending = with(seedSession("s1"), {{"case_id", "3"}, {"session_title", "معدلة"}, {"sync_status", "pending"}});
  put("sessions", pending);
  // Taken from the table rather than from the seed, so both sides of the comparison have the same
  // columns. Comparing the whole row also catches a spread that leaves the title alone but changes
  // the client id or another field.
  const Json before = row("sessions", "s1");
  save(R"({"sessions": [{"id": "s1", "session_title": "من الخادم", "date": "2026-02-01"}]})");
  EXPECT_EQ(dump(row("sessions", "s1")), dump(before));
}

// The details answer carries fewer fields than the case and session lists do, so the spread
// updates a known row field by field instead of replacing it.
TEST_F(ClientDetailsStore, AfterTheSpreadSessionsKeepTheirCaseAndCasesTheirClient) {
  put("cases", with(seedCase("3"), {{"client", "منى"}, {"client_type", "فرد"}, {"lawyer", "أ"}, {"status", "نشطة"},
                                     {"judge", "قديم"}, {"year", "2020"}, {"sync_status", "synced"}}));
  put("sessions", with(seedSession("s1"), {{"case_id", "3"}, {"client", "منى"}, {"opponent", "خصم"},
                                           {"judge", "قديم"}, {"date_late", "2025-01-01"}}));
  // Sends only a few fields for rows that already exist. The case has no year, client or lawyer
  // here, and the session names neither its case nor its parties.
  save(R"({"cases": [{"id": 3, "case_title": "جديد", "judge": "حديث"}],
           "sessions": [{"id": "s1", "judge": "حديث", "date": "2026-03-01"}]})");

  // Fields in the answer win, so title and judge change. The client id was not in the case item;
  // it is filled in from the client whose details are being saved.
  const Json theCase = row("cases", "3");
  EXPECT_EQ(theCase["case_title"], "جديد");
  EXPECT_EQ(theCase["judge"], "حديث");
  EXPECT_EQ(theCase["client_id"], "12");
  for (const char* kept : {"client", "client_type", "lawyer", "status"}) EXPECT_FALSE(theCase[kept].is_null()) << kept;
  EXPECT_EQ(theCase["year"], "2020") << "an absent year is not a blank one";

  const Json session = row("sessions", "s1");
  // Losing case_id would detach the session from its case, so it has to survive an answer that
  // does not mention it.
  EXPECT_EQ(session["case_id"], "3");
  EXPECT_EQ(session["client"], "منى");
  EXPECT_EQ(session["opponent"], "خصم");
  EXPECT_EQ(session["judge"], "حديث");
  EXPECT_EQ(session["session_date"], "2026-03-01");
  EXPECT_EQ(session["date_late"], "2025-01-01");
  EXPECT_EQ(session["client_id"], "12");

  // A new session is written whole, the empty parties included.
  save(R"({"sessions": [{"id": "s2", "session_title": "ثانية"}]})");
  // With no earlier row to keep values from, an absent opponent is written as empty text, while an
  // absent case stays NULL so that the session does not point at a case with a blank id.
  EXPECT_EQ(row("sessions", "s2")["opponent"], "");
  EXPECT_TRUE(row("sessions", "s2")["case_id"].is_null());
}

// --- The client lists.

class ClientListsStore : public AccountStoreTest {
 protected:
  // A missing list is turned into the marker "<null>", so it cannot pass for a list that exists
  // but is empty.
  static QStringList listedIds(const QString& kind) {
    QStringList ids;
    const auto list = LocalClientsListStorage::getClientsList(kind);
    if (!list) return {QStringLiteral("<null>")};
    for (const Json& client : *list) ids << json::textForm(client["id"]);
    return ids;
  }
};

TEST_F(ClientListsStore, SavingAListDropsSyncedClientsMissingFromItAndKeepsOfflineOnes) {
  LocalClientsListStorage::saveClientsList(QStringLiteral("natural"),
                                           {parse(R"({"id": 1, "name": "أ"})"), parse(R"({"id": 2, "name": "ب"})"),
                                            parse(R"({"id": 3, "name": "ج"})")});
  // Inserted directly with a temporary id and without naming a sync state, unlike client 2 below,
  // which has a server id and is marked pending. These are the two ways a client can be waiting
  // for the server.
  put("clients", parse(R"({"server_id": "tmp_1700000000000000_1", "name": "جديد", "phone": "", "national_id": "",
                           "cached_at": "2026-01-01T00:00:00.000"})"));
  sql::exec(db(), QStringLiteral("UPDATE clients SET sync_status = 'pending' WHERE server_id = '2'"));

  // Of the stored clients 1, 2, 3 and the temporary one, the new list names none. Clients 1 and 3
  // are dropped, 2 and the temporary one stay, and 4 is listed behind them.
  LocalClientsListStorage::saveClientsList(QStringLiteral("natural"), {parse(R"({"id": 4, "name": "د"})")});
  EXPECT_EQ(listedIds(QStringLiteral("natural")), (QStringList{"2", "tmp_1700000000000000_1", "4"}));

  // One item that is not a client stores nothing.
  LocalClientsListStorage::saveClientsList(QStringLiteral("natural"), {parse(R"({"id": 5})"), parse("7")});
  // The failed save deletes nothing either: 4 is not in the list that was refused and is still
  // here, and the valid client 5 was not added.
  EXPECT_EQ(listedIds(QStringLiteral("natural")), (QStringList{"2", "tmp_1700000000000000_1", "4"}));
  EXPECT_TRUE(console_.printedStartingWith(QStringLiteral("❌ Error storing the natural clients list")));
}

// Ids must be ordered as numbers. Compared as text from highest to lowest, they would give 7, 45,
// 120 instead of 120, 45, 7.
TEST_F(ClientListsStore, CompaniesMadeOfflineComeFirstThenByIdHighestFirst) {
  LocalClientsListStorage::saveClientsList(
      QStringLiteral("corporate"),
      {parse(R"({"id": 45, "name": "ب"})"), parse(R"({"id": 7, "name": "ج"})"), parse(R"({"id": 120, "name": "أ"})")});
  ClientCorporate offline;
  // The company has only a temporary id, since the server has not numbered it yet.
  offline.tempServerId = QStringLiteral("tmp_1700000000000000_2");
  offline.name = QStringLiteral("جديدة");
  LocalClientsListStorage::addOrUpdateCorporateClient(offline);

  const auto list = LocalClientsListStorage::getClientsList(QStringLiteral("corporate"));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 4);
  EXPECT_EQ((*list)[0]["name"], "جديدة");
  // The list needs a numeric id even for a company without a server number. A negative one keeps
  // it apart from the positive ids the server gave.
  EXPECT_LT((*list)[0]["id"].get<qint64>(), 0) << "an offline company shows under its local id";
  // The first entry is skipped because its id depends on the local row, which the test does not
  // fix.
  EXPECT_EQ(listedIds(QStringLiteral("corporate")).mid(1), (QStringList{"120", "45", "7"}));

  LocalClientsListStorage::removeClientFromList(QStringLiteral("corporate"), QStringLiteral("45"));
  // The second removal finds no row. It must end in a warning, not an exception, and leave the
  // other companies in place.
  LocalClientsListStorage::removeClientFromList(QStringLiteral("corporate"), QStringLiteral("45"));
  EXPECT_EQ(listedIds(QStringLiteral("corporate")).mid(1), (QStringList{"120", "7"}));
  EXPECT_TRUE(console_.printedStartingWith(QStringLiteral("⚠️ No local corporate client 45")));
}

TEST_F(ClientListsStore, ThePickerListIsReplacedWholeAndOnlyItsCategory) {
  // Same id and type as a client saved below, but in another category. All three rows with id 1
  // can exist together, so neither the id nor the id with its type is unique across the table.
  put("clients_with_cases", parse(R"({"server_id": "1", "name": "آخر", "type": "client", "category": "other",
                                      "cached_at": "2026-01-01T00:00:00.000"})"));
  auto client = [](const char* id, const char* type) {
    return ClientWithCasesModel::fromJson(Json{{"id", id}, {"name", "م"}, {"type", type}, {"cases", Json::array()}});
  };
  // The row of the other category must not count: the picker has no list yet, which is reported as
  // no value rather than as an empty list.
  EXPECT_FALSE(LocalClientsWithCasesStorage::getClientsWithCases());
  // Both dates are null although the other row has a cached_at, so the dates too are taken from
  // the picker's own category.
  EXPECT_EQ(dump(LocalClientsWithCasesStorage::getLastUpdateDates()),
            R"({"clientsUpdatedAt":null,"corporatesUpdatedAt":null})");

  // A person and a company may share an id, so 1 is accepted twice as long as the types differ.
  LocalClientsWithCasesStorage::saveClientsWithCases({client("1", "client"), client("1", "corporate")});
  // The same id and type twice is refused whole: the previous list stays.
  LocalClientsWithCasesStorage::saveClientsWithCases({client("2", "client"), client("2", "client")});

  // Finding two entries shows that the refused save neither removed the earlier list nor left its
  // first copy of client 2 behind.
  const auto list = LocalClientsWithCasesStorage::getClientsWithCases();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2);
  EXPECT_EQ((*list)[1].type, QStringLiteral("corporate"));
  EXPECT_EQ(dump(LocalClientsWithCasesStorage::getLastUpdateDates()),
            R"({"clientsUpdatedAt":"2026-12-14T12:00:00.000","corporatesUpdatedAt":"2026-12-14T12:00:00.000"})");

  // Clearing returns the picker to the state of never having been stored, so the next read gives
  // no value again.
  LocalClientsWithCasesStorage::clearClientsWithCases();
  EXPECT_FALSE(LocalClientsWithCasesStorage::getClientsWithCases());
  EXPECT_EQ(serverIds("clients_with_cases"), QStringList{"1"}) << "another category's row stays";
}

}  // namespace
}  // namespace corvel
