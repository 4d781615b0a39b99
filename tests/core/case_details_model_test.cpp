// A case's details as the details answer and the stored copy carry them: reading rules, hostile
// values and writers compared byte for byte.

#include <gtest/gtest.h>

#include "corvel/features/cases/data/models/case_degree_model.h"
#include "corvel/features/cases/data/models/case_details_model.h"
#include "tests/support/json_test_helpers.h"

namespace corvel {
namespace {

using testing::dump;
using testing::parse;

// Absent sections read as defaults, not as errors. On writing, no key is left out: lists become
// [], unset optionals become null, plain texts become "" and plain ids 0.
TEST(CaseDetailsModel, EmptyMapReadsEmptyAndWritesAllThirteenKeys) {
  const CaseDetails d = CaseDetails::fromJson(parse("{}"));
  EXPECT_EQ(d.caseInfo.id, 0);
  EXPECT_FALSE(d.caseInfo.status || d.caseInfo.details || d.caseInfo.notes || d.caseInfo.lawyer ||
               d.caseInfo.clientName || d.caseInfo.opponentName);
  EXPECT_TRUE(d.clients.isEmpty() && d.tasks.isEmpty() && d.legalDocuments.isEmpty());
  EXPECT_FALSE(d.permissions || d.finance || d.lastActivity);
  // Comparing the whole text pins the order of keys as well as their values, so moving a field in
  // a writer fails here.
  EXPECT_EQ(dump(d.toJson()),
            R"({"case":{"id":0,"parent_degree_id":0,"office_id":0,"court_name":"","court_number":"","subject":"",)"
            R"("year":"","degree_date":"","degree_type":"","court_degree_type":"","court_type":"","court_id":0,)"
            R"("status_degree":"","status":null,"archive":"","title":"","date":"","details":null,"notes":null,)"
            R"("lawyer":null,"client_name":null,"opponent_name":null},)"
            R"("judicial_distribution":{"id":0,"year":"","case_type":"","meeting_days":"","court_name":"",)"
            R"("court_type":"","court_number":"","meeting_place":"","hall_number":"","role":"","week":"",)"
            R"("period":"","previous_id":null,"judge_name":null,"right_member_name":null,"left_member_name":null,)"
            R"("secretary_name":null,"secretary_office":null,"numeric_jurisdiction":null,)"
            R"("qualitative_jurisdiction":null,"court_degree":null,"notes":null,"additions":null},)"
            R"("clients":[],"opponents":[],"sessions":[],"tasks":[],"documents":[],"expertSessions":[],)"
            R"("court_officer_reports":[],"legal_documents":[],"permissions":null,"finance":null,"last_activity":null})");
}

// An id is read from an integer or from text that spells one, sign included; 0 stands for
// everything else. 17.0 fails because of its decimal point, and the twenty-digit text because it
// doesn't fit in a qint64.
TEST(CaseDetailsModel, CaseIdsReadOnlyFromDecimalText) {
  // The id column is raw JSON, so the quotes inside R"("17")" make it a text while a bare 17 is a
  // number.
  const struct {
    const char* id;
    qint64 expected;
  } cases[] = {{R"("17")", 17}, {"17", 17}, {R"("-3")", -3}, {R"("x17")", 0}, {R"("17.0")", 0},
               {"17.0", 0},     {"1e300", 0}, {"null", 0},   {"true", 0},     {R"("99999999999999999999")", 0}};
  for (const auto& c : cases) {
    const Case read = Case::fromJson(parse((std::string(R"({"id": )") + c.id + "}").c_str()));
    EXPECT_EQ(read.id, c.expected) << c.id;
  }
}

// Shows which other keys a case is read from and that numbers become text, 2024 giving "2024". The
// writer uses only the main keys, so a value read from court comes back as court_name.
TEST(CaseDetailsModel, CaseFallbackKeysAndWriterOrder) {
  const Case a = Case::fromJson(parse(R"({"case_namber": 2024, "court": "الجيزة", "champer": 5, "case_title": "t",
                                          "client": "c", "Opponent": "o", "degree_type": "x", "court_degree_type": "y"})"));
  EXPECT_EQ(a.caseNumber, QStringLiteral("2024"));
  EXPECT_EQ(a.courtNumber, QStringLiteral("5"));
  EXPECT_EQ(a.title, QStringLiteral("t"));
  EXPECT_EQ(a.clientName, QStringLiteral("c"));
  EXPECT_EQ(a.opponentName, QStringLiteral("o"));
  const Json written = a.toJson();
  EXPECT_EQ(written.at("court_name"), "الجيزة");
  EXPECT_FALSE(written.contains("court"));
  // The iterator walks keys in written order. Counting from 0, the eight keys id to degree_date
  // come first, so position 8 is degree_type.
  auto key = written.begin();
  std::advance(key, 8);
  EXPECT_EQ(key.key(), "degree_type");
  EXPECT_EQ(Case::fromJson(written), a);

  // The case number is carried under date, which wins over case_namber: "7" beats "8". A null date
  // counts as absent, so the next line falls back to "8".
  EXPECT_EQ(Case::fromJson(parse(R"({"date": "7", "case_namber": "8"})")).caseNumber, QStringLiteral("7"));
  EXPECT_EQ(Case::fromJson(parse(R"({"date": null, "case_namber": "8"})")).caseNumber, QStringLiteral("8"));
}

// One wrong value deep in a list fails the whole read, and always as JsonFormatError: an error of
// another type would fail EXPECT_THROW. Note that a list section sent as an object is refused
// here, even with an object inside it.
TEST(CaseDetailsModel, FailingRulesRaiseFormatErrorOnly) {
  const char* hostile[] = {
      R"({"case": {"subject": 3}})",
      R"({"case": {"archive": 1}})",
      R"({"case": []})",
      R"({"case": "x"})",
      R"({"judicial_distribution": 4})",
      R"({"clients": {"a": {}}})",
      R"({"clients": [1]})",
      R"({"tasks": [{"can_update_status": "yes"}]})",
      R"({"documents": [{"name": 5}]})",
      R"({"expertSessions": [{"Mission": []}]})",
      R"({"sessions": [{"agenda": false}]})",
      R"({"finance": "x"})",
      R"({"finance": {"totalPaid": "x"}})",
      "[]",
  };
  for (const char* text : hostile) EXPECT_THROW(CaseDetails::fromJson(parse(text)), JsonFormatError) << text;
  // Values the tolerant rules absorb.
  const CaseDetails d =
      CaseDetails::fromJson(parse(R"({"permissions": [1], "last_activity": "x", "case": null, "clients": null})"));
  // A list for permissions and a text for last_activity end up unset, while a text for finance
  // throws above. A null case or clients is read as if it were absent.
  EXPECT_FALSE(d.permissions || d.lastActivity);
}

// Parties and tasks read the same key by different rules. For a party, absent or null means open
// and "true" counts in capitals too. For a task, absent means open but null means closed, and
// "TRUE" is not accepted. For both, 1 and "1" open, while 1.0 and 2 do not.
TEST(CaseDetailsModel, OpenFlagAndTaskOpenMarkSideBySide) {
  const struct {
    const char* value;  // nullptr: key absent
    bool party;
    bool task;
  } cases[] = {{nullptr, true, true}, {"null", true, false},   {"0", false, false},     {"1", true, true},
               {"1.0", false, false}, {R"("TRUE")", true, false}, {R"("true")", true, true}, {R"("1")", true, true},
               {"false", false, false}, {"2", false, false}};
  for (const auto& c : cases) {
    // An absent key has to be built as an empty object, not as a null value, because a task reads
    // the two differently.
    const Json j = c.value ? parse((std::string(R"({"can_open": )") + c.value + "}").c_str()) : Json::object();
    const std::string label = c.value ? c.value : "absent";
    // The same object goes through the three readers, so a change to a rule they share shows up as
    // a difference between columns.
    EXPECT_EQ(case_details::Client::fromJson(j).canOpen, c.party) << label;
    EXPECT_EQ(case_details::Opponent::fromJson(j).canOpen, c.party) << label;
    EXPECT_EQ(case_details::Task::fromJson(j).canOpen, c.task) << label;
  }
}

// Mixes numbers, texts and missing fields to show what each reader converts, then checks what is
// written. The sections finance and court_officer_reports are left out on purpose of the input, so
// the round trip covers absent sections too.
TEST(CaseDetailsModel, WritersKeepOrderAndRoundTrip) {
  const Json full = parse(R"({
    "case": {"id": 9, "title": "قضية", "status": 1, "lawyer": "م"},
    "judicial_distribution": {"id": "4", "court_name": "c", "judge_name": 12},
    "clients": [{"id": 3, "name": "n", "fees": 1500.0, "can_open": 0}],
    "opponents": [{"id": "o1", "name": "خصم"}],
    "sessions": [{"id": 1, "date": "2024-01-01", "outcome_type": 2}],
    "tasks": [{"id": 5, "previous_id": "7", "case_id": 9, "can_update_status": true, "follow_up_kind": "k"}],
    "documents": [{"id": 2, "name": "d.pdf", "path": "/p"}],
    "expertSessions": [{"id": 1, "Mission": "m", "Requirements": "r", "case_year": 2024}],
    "legal_documents": [{"id": 1, "case_id": 9.7, "variant_id": "x", "uses_subject_sidebar": "true"}],
    "permissions": {"edit": true},
    "last_activity": {"id": 1, "action_type": "update", "entity_type": "case", "created_at": "2024-01-01T10:00:00"}
  })");
  const CaseDetails d = CaseDetails::fromJson(full);
  // A number read into a text field keeps its written form, so 1500.0 stays "1500.0" and does not
  // shrink to "1500".
  EXPECT_EQ(d.clients.at(0).fees, QStringLiteral("1500.0"));
  // Here the conversion goes the other way: the text "7" becomes the number 7.
  EXPECT_EQ(d.tasks.at(0).previousId, 7);
  // This id takes a real number and drops the fraction, 9.7 giving 9, unlike the id of a case,
  // where 17.0 reads as 0.
  EXPECT_EQ(d.legalDocuments.at(0).caseId, 9);
  // Text that is no number leaves the optional id unset instead of failing the read.
  EXPECT_FALSE(d.legalDocuments.at(0).variantId);
  // Only a real boolean could turn this on here: the text "true" reads as false, although can_open
  // accepts it.
  EXPECT_FALSE(d.legalDocuments.at(0).usesSubjectSidebar);
  EXPECT_EQ(d.judicialDistribution.judgeName, QStringLiteral("12"));

  const Json written = d.toJson();
  // The id 3 went in as a number and comes out as the text "3"; can_open 0 comes out as the
  // boolean false.
  EXPECT_EQ(dump(written.at("clients")),
            R"([{"id":"3","name":"n","phone":"","address":"","role":"","type":"","fees":"1500.0","can_open":false}])");
  // No can_open was sent, so the default for a party, open, is written out explicitly.
  EXPECT_EQ(dump(written.at("opponents")), R"([{"id":"o1","name":"خصم","phone":"","address":"","role":"","can_open":true}])");
  EXPECT_EQ(dump(written.at("documents")), R"([{"id":"2","name":"d.pdf","type":"","size":"","description":"","path":"/p"}])");
  const Json& task = written.at("tasks").at(0);
  EXPECT_EQ(task.size(), 24u);
  // A task's own id is written as text, but previous_id and case_id stay numbers and a missing
  // client_id is null, not 0. Most keys use underscores while assignedTo and dueDate do not; the
  // spelling must stay as it is for the stored copy to be read back.
  EXPECT_EQ(dump(task),
            R"({"id":"5","title":"","administrative_work_name":"","description":"","execution_place":"","assignedTo":"",)"
            R"("status":"","is_dane":"","dueDate":"","work_date":"","requirements":"","client_name":"","work_type":"",)"
            R"("notes":"","previous_id":7,"follow_up_kind":"k","can_update_status":true,"case_id":9,"client_id":null,)"
            R"("client_type":"","case_title":"","case_number":"","case_year":"","can_open":true})");
  // The number 2024 is written as text in case_year, while the unset case_title and case_number
  // are null and the other missing texts are "".
  EXPECT_EQ(dump(written.at("expertSessions").at(0)),
            R"({"id":"1","date":"","time":"","Mission":"m","Requirements":"r","title":"","outcome":"","notes":"",)"
            R"("case_id":"","outgoing_number":"","outgoing_date":"","incoming_number":"","incoming_date":"",)"
            R"("expert_name":"","expert_place":"","expert_work_days":"","case_title":null,"case_number":null,"case_year":"2024"})");
  // A number sent as outcome_type becomes "2". The report status and the appealed session id have
  // no value and are written as null, so a reader can tell unset from blank.
  EXPECT_EQ(dump(written.at("sessions").at(0)),
            R"({"id":"1","type":"","date":"2024-01-01","time":"","agenda":"","status":"","description":"","outcome":"",)"
            R"("requirements":"","decision":"","notes":"","expert_report_status":null,"outcome_type":"2","appeal_of_session_id":null})");
  EXPECT_EQ(dump(written.at("legal_documents").at(0)),
            R"({"id":"1","case_id":9,"title":"","variant_id":null,"content":null,"created_at":null,"updated_at":null,"uses_subject_sidebar":false})");
  // The stored copy reads back to the same value.
  EXPECT_EQ(dump(CaseDetails::fromJson(written).toJson()), dump(written));
  // Compares the task values too: a field that the writer dropped would be missing from both texts
  // and would go unseen in the comparison above.
  EXPECT_EQ(CaseDetails::fromJson(written).tasks, d.tasks);
}

// Texts are trimmed on reading and one that holds only blanks counts as unset, so three spaces
// give no degree type. The number 2024 becomes the text "2024".
TEST(CaseDetailsModel, DegreeEntriesTrimAndDropBlanks) {
  const auto d = CaseDegreeModel::fromJson(
      parse(R"({"court_degree_type": "   ", "date": "  2024-01-05 ", "year": 2024, "id": 4, "title": "t"})"));
  EXPECT_FALSE(d.courtDegreeType);
  EXPECT_EQ(d.date, QStringLiteral("2024-01-05"));
  EXPECT_EQ(d.year, QStringLiteral("2024"));
  // A null date equals a default-built entry, so null leaves no trace that differs from an absent
  // key.
  EXPECT_EQ(CaseDegreeModel::fromJson(parse(R"({"date": null})")), CaseDegreeModel{});
}

}  // namespace
}  // namespace corvel
