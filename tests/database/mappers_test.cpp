// What travels between the models and their rows, what is derived on the way back and what is
// lost.

#include <gtest/gtest.h>

#include "corvel/core/database/models/mappers/client_details_mappers.h"
#include "corvel/core/database/models/mappers/entity_mappers.h"
#include "corvel/core/database/models/mappers/judicial_mappers.h"
#include "corvel/core/utils/clock.h"
#include "tests/support/json_test_helpers.h"

namespace corvel {
namespace {

using testing::parse;

// Pins what survives a trip from a model to its table row and back. A test usually builds a model
// from JSON text, turns it into a row with one mapper and reads it back with the opposite one. In
// between, throughMap() passes the row through toMap() and fromMap(), so the column conversions
// are tested along with the mappers. Fields with no column of their own are expected to come back
// as a default, or packed into a column they share with another value. No database is opened, and
// the tests share no state.
template <typename Row>
Row throughMap(const Row& row) {
  return Row::fromMap(row.toMap());
}

// A row's server id is text while the model's id is a number. A "tmp_" id is hashed to a negative
// number, so it cannot collide with a positive server id, and tempServerId keeps the text because
// the hash cannot be turned back.
TEST(CorporateMapper, TemporaryIdsRoundTripAndOtherIdsParse) {
  CorporateClientCollection row;
  row.serverId = "tmp_1700000000000000_3";
  row.name = "ش";
  const ClientCorporate model = CorporateClientCollectionMapper::toModel(row);
  EXPECT_LT(model.id, 0);
  // Thirty bits plus one span 1 to 2^30, so the negated id is at least -2^30 and is not zero. For
  // "tmp_1" the mask changes nothing and the id is -913028855.
  EXPECT_GE(model.id, -(qint64(1) << 30));
  EXPECT_EQ(model.tempServerId, row.serverId);
  // The id depends on the text alone, so reading the same row again must give the same id.
  EXPECT_EQ(CorporateClientCollectionMapper::toModel(row).id, model.id);
  EXPECT_NE(CorporateClientCollectionMapper::temporaryId("tmp_1700000000000000_4"), model.id);
  EXPECT_EQ(CorporateClientMapper::toCollection(model).serverId, row.serverId);
  // FNV-1a of "tmp_1" is 0x366BB6F6: the low 30 bits plus one, negated.
  EXPECT_EQ(CorporateClientCollectionMapper::temporaryId("tmp_1"), -(qint64(0x366BB6F6u & 0x3FFFFFFFu) + 1));

  row.serverId = "42";
  EXPECT_EQ(CorporateClientCollectionMapper::toModel(row).id, 42);
  EXPECT_FALSE(CorporateClientCollectionMapper::toModel(row).tempServerId.has_value());
  // Text that is neither temporary nor a number reads as id 0 and is written back as "0", so the
  // original text is lost.
  row.serverId = "abc";
  EXPECT_EQ(CorporateClientMapper::toCollection(CorporateClientCollectionMapper::toModel(row)).serverId, "0");
}

// One done text on the model, the flag it must be stored as and the text that flag must read back
// as. An absent doneText leaves the model at its default.
struct DoneCase {
  std::optional<const char*> doneText;
  bool isDane;
  const char* readBack;
};

class WorkDoneTexts : public ::testing::TestWithParam<DoneCase> {};

TEST_P(WorkDoneTexts, ReduceToTheFlagAndComeBackAsTheirText) {
  AdministrativeWorkModel work;
  if (GetParam().doneText) work.isDane = QString::fromUtf8(*GetParam().doneText);
  const auto row = throughMap(AdministrativeWorkMapper::toCollection(work));
  EXPECT_EQ(row.isDane, GetParam().isDane);
  // QString compares null and empty as equal, so an expected "" accepts either form.
  EXPECT_EQ(AdministrativeWorkCollectionMapper::toModel(row).isDane, QString::fromUtf8(GetParam().readBack));
}

// "1" carries no wording of its own and comes back as "تم", while real wording is trimmed and
// kept. A single blank still counts as done, but nothing is left after trimming, so it also reads
// "تم". "0", empty and absent all mean not done.
INSTANTIATE_TEST_SUITE_P(Values, WorkDoneTexts,
                         ::testing::Values(DoneCase{"1", true, "تم"}, DoneCase{"0", false, ""},
                                           DoneCase{"  سُلّم  ", true, "سُلّم"}, DoneCase{std::nullopt, false, ""},
                                           DoneCase{"", false, ""}, DoneCase{" ", true, "تم"}));

// Unlike corporate clients, works do not hash a temporary id: their own id reads 0 and their case
// id reads as absent.
TEST(WorkAndReportMappers, IdsOfRowsWrittenOfflineAndTheReportDoneMark) {
  AdministrativeWorkCollection row = AdministrativeWorkMapper::toCollection(AdministrativeWorkModel{});
  row.serverId = "tmp_1700000000000000_1";
  row.caseId = "tmp_1700000000000000_2";
  const auto work = AdministrativeWorkCollectionMapper::toModel(throughMap(row));
  EXPECT_EQ(work.id, 0);
  EXPECT_FALSE(work.caseId.has_value());
  EXPECT_TRUE(work.canOpen);
  EXPECT_EQ(row.workType, QString());
  EXPECT_EQ(row.notes, QString());

  CourtOfficerReportModel report;
  report.id = 5;
  // The report's row keeps a flag and not the wording, so "done" comes back as "1", where a work
  // would give "تم". A "0" comes back as empty text.
  report.isDane = QStringLiteral("done");
  report.canOpen = false;
  report.lastActivity = ActivityLogModel{};
  const auto back = CourtOfficerReportCollectionMapper::toModel(throughMap(CourtOfficerReportMapper::toCollection(report)));
  EXPECT_EQ(back.id, 5);
  EXPECT_EQ(back.isDane, QStringLiteral("1"));
  // The false set on the model does not survive the row; the read gives true. The last activity is
  // dropped in the same way.
  EXPECT_TRUE(back.canOpen);
  EXPECT_FALSE(back.lastActivity.has_value());
  report.isDane = QStringLiteral("0");
  EXPECT_EQ(CourtOfficerReportCollectionMapper::toModel(CourtOfficerReportMapper::toCollection(report)).isDane, QString());
}

// The JSON has no session date of its own, so the row's date must come from date_late.
TEST(SessionMapper, DateFallbackAndOutcomeDecisionColumns) {
  const auto model = SessionModel::fromJson(parse(R"({"id": "1", "date_late": "2025-03-01", "outcome": "o",
      "decision": "d", "requirements": "r", "court_degree_type": "أول", "case_status_degree": "x", "notes": "n"})"));
  const SessionCollection row = throughMap(SessionMapper::toCollection(model));
  EXPECT_EQ(row.sessionDate, QStringLiteral("2025-03-01"));
  EXPECT_EQ(row.outcome, QStringLiteral("o"));
  // The decision column receives the outcome "o" and not the model's decision "d". That is why the
  // model read back has an outcome but no decision.
  EXPECT_EQ(row.decision, QStringLiteral("o"));
  EXPECT_EQ(row.details, QStringLiteral("r"));
  EXPECT_EQ(row.caseType, QStringLiteral("أول"));
  const auto back = SessionCollectionMapper::toModel(row);
  EXPECT_EQ(back.sessionDate, QStringLiteral("2025-03-01"));
  EXPECT_EQ(back.outcome, QStringLiteral("o"));
  EXPECT_FALSE(back.decision.has_value());
  EXPECT_EQ(back.courtDegreeType, QStringLiteral("أول"));
  // The degree status "x" does not come back, while the degree type travels in the row's caseType.
  EXPECT_FALSE(back.caseStatusDegree.has_value());
  EXPECT_EQ(back.notes, QStringLiteral("n"));
}

TEST(CaseMapper, NullColumnsReadAsDefaults) {
  // Columns left out of the map read like null ones: the status falls back to "نشطة", the judge to
  // empty text, and the outcome stays absent.
  const auto model = CaseCollectionMapper::toModel(
      CaseCollection::fromMap(parse(R"({"server_id": "1", "case_number": "2", "case_title": "t", "year": ""})")));
  EXPECT_EQ(model.status, QStringLiteral("نشطة"));
  EXPECT_TRUE(model.judge.isEmpty());
  EXPECT_FALSE(model.outcome.has_value());
}

TEST(NotificationMapper, DataColumnIsAnObjectOfThreeKeys) {
  NotificationEntity entity;
  entity.id = 4;
  entity.data.action = "open_case";
  entity.data.parameters = parse(R"({"case_id": 3})");
  // The user id is passed in beside the entity and ends up in the row's userId.
  const auto row = NotificationEntityMapper::toCollection(entity, "7");
  // The exact text fixes the order of the keys and shows that a missing click action is written as
  // null and not left out.
  EXPECT_EQ(row.dataJson, QStringLiteral(R"({"action":"open_case","parameters":{"case_id":3},"click_action":null})"));
  EXPECT_EQ(row.userId, QStringLiteral("7"));
  const auto back = NotificationCollectionMapper::toEntity(throughMap(row));
  EXPECT_EQ(back.data.parameters["case_id"], 3);
  EXPECT_FALSE(back.data.clickAction.has_value());

  NotificationCollection stored = row;
  // An empty object is valid and gives defaults for the three keys, unlike the malformed texts
  // below.
  stored.dataJson = "{}";
  const auto empty = NotificationCollectionMapper::toEntity(stored);
  EXPECT_TRUE(empty.data.action.isEmpty());
  EXPECT_EQ(empty.data.parameters, Json::object());
  EXPECT_FALSE(empty.data.clickAction.has_value());
  // One text is an array, one is not JSON, and the others give one key a value of the wrong type.
  // Each must throw, so a damaged column is not mistaken for an empty one.
  for (const char* bad : {"[]", "abc", R"({"action": 1})", R"({"parameters": []})", R"({"click_action": {}})"}) {
    stored.dataJson = QString::fromUtf8(bad);
    EXPECT_THROW(NotificationCollectionMapper::toEntity(stored), JsonFormatError) << bad;
  }
}

TEST(EmployeeMapper, StoredDetailsReadOrGiveNothing) {
  EmployeeCollection row = EmployeeMapper::toCollection(EmployeeModel::fromJson(
      parse(R"({"id": 3, "name": "e", "phone": "1", "nationalId": "2", "updated_at": "2024-03-01T10:00:00Z"})")));
  EXPECT_FALSE(row.detailsJson.has_value());
  EXPECT_FALSE(EmployeeCollectionMapper::toDetailsModel(row).has_value());
  // Here bad text gives no details instead of throwing, in contrast to the notification's data
  // column.
  for (const char* bad : {"abc", "[]", R"({"clients": {}})"}) {
    row.detailsJson = QString::fromUtf8(bad);
    EXPECT_FALSE(EmployeeCollectionMapper::toDetailsModel(row).has_value()) << bad;
  }
  row.detailsJson = R"({"employee": {"id": 3, "name": "e"}})";
  // Stops the test before the next line dereferences an absent value.
  ASSERT_TRUE(EmployeeCollectionMapper::toDetailsModel(row).has_value());
  EXPECT_EQ(EmployeeCollectionMapper::toDetailsModel(row)->employee.name, QStringLiteral("e"));
  const auto back = EmployeeCollectionMapper::toModel(throughMap(row));
  // The "Z" time must come back as the same instant, since QDateTime equality compares instants
  // and not their written form.
  EXPECT_EQ(back.updatedAt, QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
  EXPECT_FALSE(back.pendingTempId.has_value());
}

TEST(ClientWithCasesMapper, CasesTravelAndAMissingListReadsEmpty) {
  const auto model = ClientWithCasesModel::fromJson(parse(R"({"id": 1, "name": "n", "type": "t",
      "cases": [{"id": 7, "case_title": "A", "champer": "2"}]})"));
  const auto back = ClientWithCasesCollectionMapper::toModel(throughMap(ClientWithCasesMapper::toCollection(model)));
  // Comparing the JSON text of both models covers every field that toJson() writes, the embedded
  // case included.
  EXPECT_EQ(json::dump(back.toJson()), json::dump(model.toJson()));
  ClientWithCasesCollection row = ClientWithCasesMapper::toCollection(model);
  // An absent list in the row becomes an empty list in the model.
  row.cases.reset();
  EXPECT_TRUE(ClientWithCasesCollectionMapper::toModel(row).cases.isEmpty());
  EXPECT_FALSE(row.category.has_value());
}

TEST(ClientDetailMappers, PowersPackTheirCapacitiesInOneColumn) {
  ClientPOA poa;
  poa.poaNumber = "9";
  poa.poaAttribute = "بشخصه";
  const auto row = throughMap(ClientPOAMapper::toPOACollection(poa, "3", "7"));
  // The row's server id is joined from the client id "3" and the power's number "9".
  EXPECT_EQ(row.serverId, QStringLiteral("3_9"));
  // Both capacities share the notes column, joined by " | ". The separator is written even when
  // the second one is empty, so the split still finds the first.
  EXPECT_EQ(row.notes, QStringLiteral("بشخصه | "));
  const auto back = ClientPOACollectionMapper::toPOAModel(row);
  EXPECT_EQ(back.poaAttribute, QStringLiteral("بشخصه"));
  EXPECT_TRUE(back.customAttribute.isEmpty());
  // A separator inside a value shifts the split: "a | b" and "c" are stored as "a | b | c", and
  // the read keeps the first two parts, "a" and "b", and drops "c".
  poa.poaAttribute = "a | b";
  poa.customAttribute = "c";
  const auto shortened = ClientPOACollectionMapper::toPOAModel(ClientPOAMapper::toPOACollection(poa, "3", "7"));
  EXPECT_EQ(shortened.poaAttribute, QStringLiteral("a"));
  EXPECT_EQ(shortened.customAttribute, QStringLiteral("b"));
}

TEST(ClientDetailMappers, PaymentsDocumentsSessionsAndCases) {
  ClientPayment payment;
  payment.id = "p";
  payment.amount = 1500;
  payment.status = "pending";
  ClientPaymentCollection paymentRow = throughMap(ClientPaymentMapper::toPaymentCollection(payment, "3", "7"));
  // The amount is stored as text in the form of a double, so 1500 becomes "1500.0".
  EXPECT_EQ(paymentRow.amount, QStringLiteral("1500.0"));
  EXPECT_EQ(paymentRow.createdAt, paymentRow.updatedAt);
  const auto paid = ClientPaymentCollectionMapper::toPaymentModel(paymentRow);
  EXPECT_EQ(paid.amount, 1500.0);
  // The status does not travel: a pending payment reads back as "success".
  EXPECT_EQ(paid.status, QStringLiteral("success"));
  // An amount that is not a number reads as 0 and does not throw.
  paymentRow.amount = "ألف";
  EXPECT_EQ(ClientPaymentCollectionMapper::toPaymentModel(paymentRow).amount, 0);

  ClientDocument document;
  document.category = "عقود";
  auto documentRow = ClientDocumentMapper::toDocumentCollection(document, "3", "7");
  EXPECT_EQ(ClientDocumentCollectionMapper::toDocumentModel(documentRow).category, QStringLiteral("عقود"));
  // The category is read from the notes column, so clearing the notes empties it.
  documentRow.notes.reset();
  EXPECT_TRUE(ClientDocumentCollectionMapper::toDocumentModel(documentRow).category.isEmpty());

  const auto session = ClientSession::fromJson(parse(R"({"id": 1, "session_title": "s", "caseNumber": "9",
      "date": "d", "time": "t", "requirements": "r", "outcome": "o", "notes": "n"})"));
  const auto sessionRow = throughMap(ClientSessionMapper::toSessionCollection(session, "3"));
  EXPECT_EQ(sessionRow.clientId, QStringLiteral("3"));
  EXPECT_TRUE(sessionRow.client.isEmpty());
  EXPECT_TRUE(sessionRow.opponentSubject.isEmpty());
  // Notes are the one field expected to be lost, so they are cleared in the copy before the two
  // sessions are compared as JSON.
  ClientSession expected = session;
  expected.notes.reset();
  EXPECT_EQ(json::dump(ClientSessionCollectionMapper::toClientSessionModel(sessionRow).toJson()),
            json::dump(expected.toJson()));

  const auto clientCase = ClientCase::fromJson(parse(R"({"id": 1, "lawyer": "l", "status": "s", "can_open": false})"));
  const auto caseRow = throughMap(ClientCaseMapper::toCaseCollection(clientCase, "3"));
  EXPECT_EQ(caseRow.year, QString());
  const auto caseBack = ClientCaseCollectionMapper::toClientCaseModel(caseRow);
  // A case stored with can_open false reads as openable, and its lawyer and status come back
  // absent.
  EXPECT_TRUE(caseBack.canOpen);
  EXPECT_FALSE(caseBack.lawyer.has_value());
  EXPECT_FALSE(caseBack.status.has_value());
}

TEST(JudicialMappers, AgendaTypeDefaultsAndDistributionsTravel) {
  JudicialAgendaCollection row;
  row.serverId = 5;
  row.name = row.link = "x";
  // A row without a type reads as "عام", while a type that was given, such as "خاص" below, is
  // kept.
  EXPECT_EQ(JudicialAgendaCollectionMapper::toModel(throughMap(row)).type, QStringLiteral("عام"));
  const auto agenda = JudicialAgendaModel::fromJson(parse(R"({"id": 5, "name": "n", "link": "l", "type": "خاص"})"));
  EXPECT_EQ(JudicialAgendaCollectionMapper::toModel(throughMap(JudicialAgendaMapper::toCollection(agenda))), agenda);
  const auto distribution = JudicialDistributionModel::fromJson(parse(R"({"id": 6, "court_number": "3", "week": "2"})"));
  EXPECT_EQ(json::dump(JudicialDistributionCollectionMapper::toModel(
                           throughMap(JudicialDistributionMapper::toCollection(distribution)))
                           .toJson()),
            json::dump(distribution.toJson()));
}

// Batch writing binds a plain list of values by position, so toWrittenValues() must follow the
// order of writtenColumns() and agree with what the row's own map would write. A column added to
// one of them has to be added to the others.
TEST(JudicialMappers, BatchValuesAreTheRowsValuesColumnByColumn) {
  const auto circuit = JudicialDistributionModel::fromJson(
      parse(R"({"id": 6, "court_number": "3", "court_name": "محكمة", "week": "2", "period": null, "updated_at": "u"})"));
  const QString at = QStringLiteral("2026-12-14T12:00:00.000");
  JudicialDistributionCollection row = JudicialDistributionMapper::toCollection(circuit);
  // The batch takes the caching time as text and the row takes it as a date, so both are made from
  // the same text to be comparable.
  row.cachedAt = QDateTime::fromString(at, Qt::ISODateWithMs);
  const Json map = row.toMap();
  const QStringList& columns = JudicialDistributionCollection::writtenColumns();
  const QVariantList values = JudicialDistributionMapper::toWrittenValues(circuit, at);
  ASSERT_EQ(columns.size(), qsizetype(map.size()));  // every column of the row but the local id
  // The loop indexes both lists by the same position, so unequal sizes must stop the test here.
  ASSERT_EQ(values.size(), columns.size());
  for (int i = 0; i < columns.size(); ++i) {
    // at() throws when a written column is missing from the row's map, so a misspelled column name
    // fails the test.
    const Json& expected = map.at(json::toStd(columns[i]));
    // A null text would bind SQL null, which the table's NOT NULL columns refuse.
    EXPECT_EQ(values[i].toString().isNull(), expected.is_null()) << columns[i].toStdString();
    if (!expected.is_null()) EXPECT_EQ(values[i].toString(), json::textForm(expected)) << columns[i].toStdString();
  }
}

}  // namespace
}  // namespace corvel
