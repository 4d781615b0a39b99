// The models of other features that the shared records, the bundle and the stores carry: their
// JSON shape and the reading rules that their owners rely on.

#include <gtest/gtest.h>

#include "corvel/core/utils/clock.h"
#include "corvel/core/models/activity_log_model.h"
#include "corvel/core/models/administrative_work_model.h"
#include "corvel/core/models/client_with_cases_model.h"
#include "corvel/features/cases/data/parties_repository.h"
#include "corvel/core/models/court_officer_report_model.h"
#include "corvel/core/models/employee_details_models.h"
#include "corvel/core/models/employee_model.h"
#include "corvel/core/models/judicial_agenda_model.h"
#include "corvel/core/models/judicial_distribution_model.h"
#include "corvel/core/models/session_model.h"
#include "tests/support/json_test_helpers.h"

namespace corvel {
namespace {

using testing::dump;
using testing::parse;

// The camelCase caseNumber wins over case_number when both are sent. A missing requirements is
// filled from details and a missing outcome from decision, while decision also keeps its own
// value.
TEST(SessionModel, CamelCaseFirstForCaseNumberAndFallbacksForOutcomeAndRequirements) {
  const auto m = SessionModel::fromJson(
      parse(R"({"id": 42, "caseNumber": "A", "case_number": "B", "details": "r", "decision": "d", "sessionTitle": "t"})"));
  EXPECT_EQ(m.id, QStringLiteral("42"));
  EXPECT_EQ(m.caseNumber, QStringLiteral("A"));
  EXPECT_EQ(m.requirements, QStringLiteral("r"));
  EXPECT_EQ(m.outcome, QStringLiteral("d"));
  EXPECT_EQ(m.decision, QStringLiteral("d"));
  EXPECT_EQ(m.sessionTitle, QStringLiteral("t"));
  const Json written = m.toJson();
  // Only a handful of keys came in, so a size of 29 shows that fields without a value are written
  // too.
  EXPECT_EQ(written.size(), 29u);
  // caseNumber would sort before id, so id standing first shows that the keys keep the order of
  // writing and are not sorted by name.
  EXPECT_EQ(written.begin().key(), "id");
  EXPECT_TRUE(written.contains("caseNumber"));
  // The round trip is compared as dumped text, so a change in key order or a null turned into an
  // empty text fails here as well.
  EXPECT_EQ(dump(SessionModel::fromJson(written).toJson()), dump(written));
  EXPECT_TRUE(SessionModel::fromJson(parse("{}")).id.isEmpty());
  // Texts are not all read alike: a numeric id became the text 42 above, but a number in judge is
  // refused.
  EXPECT_THROW(SessionModel::fromJson(parse(R"({"judge": 3})")), JsonFormatError);
}

// Ids are accepted as numbers or as numeric text, so "15" reads as 15.
TEST(AdministrativeWorkModel, IdsCaseLinkAndOpenMark) {
  const auto m = AdministrativeWorkModel::fromJson(parse(R"({"id": "15", "client_id": 4})"));
  EXPECT_EQ(m.id, 15);
  EXPECT_EQ(m.clientId, 4);
  // An absent case_id reads as 0, which differs from a case_id that is present but not a number:
  // the temporary id below leaves the field without a value.
  EXPECT_EQ(m.caseId, 0);
  EXPECT_FALSE(m.workType.has_value());
  EXPECT_FALSE(m.isDane.has_value());
  // A missing can_open means open. An explicit null does not count as missing and closes the
  // record, as the loop below shows.
  EXPECT_TRUE(m.canOpen);
  EXPECT_FALSE(AdministrativeWorkModel::fromJson(parse(R"({"case_id": "tmp_17_1"})")).caseId.has_value());
  EXPECT_EQ(AdministrativeWorkModel::fromJson(parse(R"({"previous_id": "12"})")).previousId, 12);
  EXPECT_FALSE(AdministrativeWorkModel::fromJson(parse(R"({"previous_id": "x"})")).previousId.has_value());
  for (const char* closed : {"0", "\"0\"", "\"false\"", "false", "null"})
    EXPECT_FALSE(AdministrativeWorkModel::fromJson(Json::parse(std::string(R"({"can_open": )") + closed + "}")).canOpen)
        << closed;
  EXPECT_TRUE(AdministrativeWorkModel::fromJson(parse(R"({"can_open": "true"})")).canOpen);
  // The exact text fixes which unset fields are written as null, such as notes, and which as an
  // empty text, such as work_date. It also fixes the key order.
  EXPECT_EQ(dump(m.toJson()),
            R"({"id":15,"case_id":0,"client_id":4,"administrative_work_name":"","execution_place":"","work_type":null,)"
            R"("requirements":"","work_date":"","notes":null,"client_name":"","case_title":null,"case_number":null,)"
            R"("case_year":null,"is_dane":null,"previous_id":null,"follow_up_kind":null,"created_at":"","updated_at":"",)"
            R"("can_open":true})");
}

// The cases may arrive as an object keyed by id. Its values are taken and the keys dropped, so "7"
// yields one case, while the entry "x" is skipped because 5 is not an object.
TEST(ClientWithCasesModel, CasesAsObjectKeepOnlyObjectValuesAndBothNationalIds) {
  const auto m = ClientWithCasesModel::fromJson(parse(R"({"id": 1, "nationalId": "a", "national_id": "b",
      "cases": {"7": {"id": 7, "case_title": "A", "year": 2024}, "x": 5}})"));
  ASSERT_EQ(m.cases.size(), 1);
  EXPECT_EQ(m.cases[0].id, QStringLiteral("7"));
  EXPECT_EQ(m.cases[0].year, QStringLiteral("2024"));
  // The two spellings of the national id are separate fields. Neither overrides the other, and
  // each is written back under its own key.
  EXPECT_EQ(m.nationalId, QStringLiteral("a"));
  EXPECT_EQ(m.nationalIdSecond, QStringLiteral("b"));
  // Cases read from an object are written as a list. The keys must match to the letter,
  // case_namber and champer included.
  EXPECT_EQ(dump(m.toJson()),
            R"({"id":"1","name":"","type":"","nationalId":"a","national_id":"b","cases":[{"id":"7","case_title":"A",)"
            R"("case_namber":"","year":"2024","judge":null,"champer":null,"court":null,"Opponent":null,)"
            R"("Opponent_id":null,"Opponent_Subject":null,"court_degree_type":null}]})");
}

// Values inside the nested case win over those beside it: case_number is "7" and not "top". Ids
// are parsed from text, and one that is not a number, such as "x", becomes 0 instead of failing
// the report.
TEST(CourtOfficerReportModel, NestedCaseAndClientAndWritesTwentyThreeKeys) {
  const auto m = CourtOfficerReportModel::fromJson(parse(R"({"id": "x", "case_title": "t",
      "case": {"case_number": "7", "id": "3", "case_year": 2020}, "case_number": "top",
      "client": {"id": "8", "name": "n", "client_type": "فرد"}, "is_dane": 1, "can_update_status": "TRUE",
      "last_activity": {"id": 2, "created_at": "2024-03-01 10:00:00"}})"));
  EXPECT_EQ(m.id, 0);
  // officerPen has no key of its own in this input; it takes its value from case_title.
  EXPECT_EQ(m.officerPen, QStringLiteral("t"));
  EXPECT_EQ(m.caseNumber, QStringLiteral("7"));
  EXPECT_EQ(m.caseYear, QStringLiteral("2020"));
  EXPECT_EQ(m.caseId, 3);
  EXPECT_EQ(m.clientId, 8);
  EXPECT_EQ(m.clientName, QStringLiteral("n"));
  // isDane is kept as text, so the number 1 becomes "1". can_update_status is a flag, and its text
  // is accepted in capitals.
  EXPECT_EQ(m.isDane, QStringLiteral("1"));
  EXPECT_EQ(m.canUpdateStatus, true);
  ASSERT_TRUE(m.lastActivity.has_value());
  const Json written = m.toJson();
  EXPECT_EQ(written.size(), 23u);
  // The time came without a zone. It is taken as UTC and written with milliseconds and a Z, so the
  // hour stays 10.
  EXPECT_EQ(written["last_activity"]["created_at"], "2024-03-01T10:00:00.000Z");
  EXPECT_FALSE(CourtOfficerReportModel::fromJson(parse(R"({"can_open": null})")).canOpen);
  // A client that is present must be an object, and a client_name must be text. Both are refused
  // with JsonFormatError and not replaced by a default.
  EXPECT_THROW(CourtOfficerReportModel::fromJson(parse(R"({"client": "x"})")), JsonFormatError);
  EXPECT_THROW(CourtOfficerReportModel::fromJson(parse(R"({"client_name": 3})")), JsonFormatError);
  // copyWith is given just the field to change. The check on caseNumber guards that a field left
  // out is carried over from the source and not reset.
  const auto received = m.copyWith({.isDane = std::optional<QString>(QStringLiteral("done"))});
  EXPECT_EQ(received.isDane, QStringLiteral("done"));
  EXPECT_EQ(received.caseNumber, m.caseNumber);
}

TEST(OpponentModel, IdTextAndStrictName) {
  const auto m = OpponentModel::fromJson(parse(R"({"name": "خ", "nationalId": 123})"));
  // A missing id becomes the four-letter text "null", not an empty text, and is written out that
  // way.
  EXPECT_EQ(m.id, QStringLiteral("null"));
  EXPECT_EQ(m.nationalId, QStringLiteral("123"));
  EXPECT_EQ(dump(m.toJson()), R"({"id":"null","name":"خ","type":"","nationalId":"123"})");
  // nationalId takes a number and turns it into text, but a number in type is refused.
  EXPECT_THROW(OpponentModel::fromJson(parse(R"({"type": 1})")), JsonFormatError);
}

TEST(EmployeeModel, RequiresNationalIdAndReadsMissingUpdateAsNow) {
  FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
  // The clock must be in place before fromJson runs, because a missing updated_at is filled from
  // it at reading time.
  setAppClock(&clock);
  const auto m = EmployeeModel::fromJson(parse(R"({"id": 3, "name": "e", "phone": "1", "nationalId": "2"})"));
  EXPECT_EQ(m.updatedAt, clock.now());
  EXPECT_EQ(m.userType, QStringLiteral("AdminEmployee"));
  // The fixed time is local, so it is written without a Z or an offset.
  EXPECT_EQ(dump(m.toJson()), R"({"id":3,"user_id":null,"name":"e","phone":"1","nationalId":"2",)"
                              R"("updated_at":"2026-12-14T09:00:00.000","user_type":"AdminEmployee"})");
  EXPECT_THROW(EmployeeModel::fromJson(parse(R"({"id": 3, "name": "e", "phone": "1"})")), JsonFormatError);
  // The clock is a local variable, so the global pointer has to be cleared before the test ends or
  // later tests would use a destroyed object. The checks above are EXPECT and not ASSERT, so a
  // failed one still reaches this line.
  setAppClock(nullptr);
}

// An empty data object is a valid answer and gives defaults that differ by permission: viewing
// documents of cases starts allowed, viewing clients starts denied.
TEST(EmployeeDetailsData, DefaultsOfAnEmptyAnswerAndTheFlagRules) {
  const auto empty = EmployeeDetailsResponse::fromJson(parse(R"({"data": {}})")).data;
  EXPECT_EQ(empty.employee.userType, QStringLiteral("AdminEmployee"));
  EXPECT_TRUE(empty.employee.casesCanViewDocuments);
  EXPECT_FALSE(empty.employee.clientsCanView);
  EXPECT_EQ(empty.employee.clientsDeleteMode, QStringLiteral("NONE"));
  EXPECT_EQ(empty.employee.opponentsScope, QStringLiteral("all"));

  const auto d = EmployeeDetailsData::fromJson(parse(R"({"employee": {"can_prepare_work_sheet": true,
      "clients_can_view": "1", "clients_delete_mode": "direct", "cases_scope": "none", "opponents_scope": "none",
      "cases_can_view_documents": 0}, "tasks": [{"id": 12}],
      "financial_transactions": [{"amount": "250.5", "created_at": "c"}, {"amount": "1,500"}]})"));
  // Flags do not share one rule: here a JSON true leaves canPrepareWorkSheet off, while the text
  // "1" turns clientsCanView on.
  EXPECT_FALSE(d.employee.canPrepareWorkSheet);
  EXPECT_TRUE(d.employee.clientsCanView);
  // A mode or scope that its field does not accept falls back to the default: "direct" becomes
  // NONE and a cases_scope of "none" becomes all. The opponents_scope does accept "none".
  EXPECT_EQ(d.employee.clientsDeleteMode, QStringLiteral("NONE"));
  EXPECT_EQ(d.employee.casesScope, QStringLiteral("all"));
  EXPECT_EQ(d.employee.opponentsScope, QStringLiteral("none"));
  EXPECT_FALSE(d.employee.casesCanViewDocuments);
  EXPECT_EQ(d.tasks[0].taskId, 12);
  // The payments come from financial_transactions, with created_at supplying the date.
  ASSERT_EQ(d.finance.payments.size(), 2);
  EXPECT_EQ(d.finance.payments[0].amount, 250.5);
  EXPECT_EQ(d.finance.payments[0].date, QStringLiteral("c"));
  // A thousands separator makes the amount unreadable as a number, so "1,500" counts as 0 and
  // neither as 1 nor as 1500.
  EXPECT_EQ(d.finance.payments[1].amount, 0);
  // An object where the transactions list belongs gives no payments, whereas the same mistake in
  // clients throws, as the next loop checks.
  EXPECT_TRUE(EmployeeDetailsData::fromJson(parse(R"({"financial_transactions": {"a": 1}})")).finance.payments.isEmpty());
  for (const char* bad : {R"({"clients": {}})", R"({"cases": [{"employee_id": "5"}]})", R"({"employee": []})",
                          R"({"sessions": [{"session_title": 1}]})", R"({"global_case_permissions": {"can_add_case": "1"}})"})
    EXPECT_THROW(EmployeeDetailsData::fromJson(Json::parse(bad)), JsonFormatError) << bad;
}

TEST(ActivityLogModel, ServerTimesWithoutZoneAreUtc) {
  const auto a = ActivityLogModel::fromJson(parse(R"({"id": 1, "created_at": "2024-03-01 10:00:00"})"));
  EXPECT_EQ(a.createdAt.toUTC(), QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
  // Noon at +02:00 is 10:00 UTC, the same moment as the text without a zone. QDateTime compares
  // moments, so the differing offsets do not matter.
  EXPECT_EQ(ActivityLogModel::fromJson(parse(R"({"id": 1, "created_at": "2024-03-01T12:00:00+02:00"})")).createdAt,
            a.createdAt);
  EXPECT_EQ(dump(a.toJson()), R"({"id":1,"action_type":"","entity_type":"","entity_id":0,"performed_by":null,)"
                              R"("performer_name":null,"description":null,"created_at":"2024-03-01T10:00:00.000Z"})");
  // This id is strict: the text "1" is refused, unlike in the models that parse ids from text. A
  // created_at that cannot be read also fails instead of becoming now.
  EXPECT_THROW(ActivityLogModel::fromJson(parse(R"({"id": "1"})")), JsonFormatError);
  EXPECT_THROW(ActivityLogModel::fromJson(parse(R"({"id": 1, "performed_by": "x"})")), JsonFormatError);
  EXPECT_THROW(ActivityLogModel::fromJson(parse(R"({"id": 1, "created_at": "soon"})")), JsonFormatError);
}

TEST(JudicialModels, IdsParsedFromTextAndTextForms) {
  const auto a = JudicialAgendaModel::fromJson(parse(R"({"id": "5", "name": 3, "type": null})"));
  EXPECT_EQ(a.id, 5);
  EXPECT_EQ(a.name, QStringLiteral("3"));
  // A null type is replaced by the default word, which is then written out as if it had been sent.
  EXPECT_EQ(a.type, QStringLiteral("عام"));
  EXPECT_EQ(dump(a.toJson()), R"({"id":5,"name":"3","link":"","type":"عام","created_at":null,"updated_at":null})");
  const auto d = JudicialDistributionModel::fromJson(parse(R"({"id": "x", "court_number": 3})"));
  // An id that is not a number becomes 0 and does not fail the record.
  EXPECT_EQ(d.id, 0);
  EXPECT_EQ(d.courtNumber, QStringLiteral("3"));
  EXPECT_EQ(d.toJson().size(), 16u);
  const auto details = JudicialDistributionDetailsModel::fromJson(parse(R"({"id": 2, "notes": "n"})"));
  EXPECT_EQ(details.toJson().size(), 22u);
  EXPECT_FALSE(details.additions.has_value());
}

// A null court_name becomes an empty text, while a null notes stays without a value. The numbers
// in judge_name and previous_id are turned into text, but a number in week throws.
TEST(JudicialModels, CaseCircuitIsStrictOnItsFirstTextsAndTolerantOnTheRest) {
  const auto c = JudicialDistribution::fromJson(
      parse(R"({"id": " 12", "year": "2024", "court_name": null, "judge_name": 7, "notes": null, "previous_id": 3})"));
  EXPECT_EQ(c.id, 12);
  EXPECT_EQ(c.courtName, QString());
  EXPECT_EQ(c.judgeName, QStringLiteral("7"));
  EXPECT_EQ(c.previousId, QStringLiteral("3"));
  EXPECT_FALSE(c.notes.has_value());
  const Json written = c.toJson();
  ASSERT_EQ(written.size(), 23u);
  EXPECT_EQ(written.begin().key(), "id");
  // Together with the size and the first key, the last key pins both ends of the writing order.
  EXPECT_EQ((--written.end()).key(), "additions");
  EXPECT_EQ(dump(JudicialDistribution::fromJson(written).toJson()), dump(written));
  // A case without the key reads an empty circuit; a number where a strict text stands fails the case.
  EXPECT_EQ(JudicialDistribution::fromJson(Json()).id, 0);
  // A fractional id is not cut to 4; it counts as unreadable and gives 0.
  EXPECT_EQ(JudicialDistribution::fromJson(parse(R"({"id": 4.5})")).id, 0);
  EXPECT_THROW(JudicialDistribution::fromJson(parse(R"({"week": 2})")), JsonFormatError);
}

}  // namespace
}  // namespace corvel
