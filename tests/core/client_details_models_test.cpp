// The client details bundle, its finance block and the item models of a client's details.

#include <gtest/gtest.h>

#include "corvel/core/services/local_client_storage.h"
#include "corvel/shared/models/client_details_models.h"
#include "tests/support/console_capture.h"
#include "tests/support/json_test_helpers.h"

namespace corvel {
namespace {

using testing::dump;
using testing::parse;

// With no info section, info is still a usable value with blank fields, so callers need no null
// check for it.
TEST(ClientDetailsData, EmptyDocumentReadsEmptyInfoAndNoPowers) {
  const auto d = ClientDetailsData::fromJson(parse("{}"));
  EXPECT_TRUE(d.info.name.isEmpty());
  EXPECT_TRUE(d.info.phones.isEmpty());
  EXPECT_TRUE(d.powerOfAttorneys.isEmpty());
}

// List sections may come as objects whose values are the items. The null poa does not count as
// present, so reading goes on to poas, and a last_activity that is no object is absorbed without
// an error.
TEST(ClientDetailsData, SectionsSentAsObjectsAndUnderFallbackKeys) {
  const auto d = ClientDetailsData::fromJson(parse(R"({
    "info": {"name": "ن", "phones": {"3": {"phone": "01", "type": "m"}}, "national_id": 29, "jop": "محام",
             "total_cases": 5},
    "poa": null,
    "poas": {"9": {"number": 9, "year": "2020"}, "4": {"POA_Number": "4", "poaAttribute": "وكيل"}},
    "sesstion": [{"id": 1, "session_title": "s"}],
    "Documents": {"1": {"document_id": 2}},
    "administrative_orders": [{"id": "15"}],
    "court_officer_reports": {"1": {"id": 1}},
    "last_activity": "not an object"})"));
  EXPECT_EQ(d.info.name, QStringLiteral("ن"));
  ASSERT_EQ(d.info.phones.size(), 1);
  EXPECT_EQ(d.info.phones[0].phone, QStringLiteral("01"));
  // The number 29 is accepted for a text field and becomes "29"; job is read from the key jop.
  EXPECT_EQ(d.info.nationalId, QStringLiteral("29"));
  EXPECT_EQ(d.info.job, QStringLiteral("محام"));
  ASSERT_EQ(d.powerOfAttorneys.size(), 2);
  // Items keep the order in which the object lists them, so key "9" stays ahead of "4" and is not
  // sorted by number.
  EXPECT_EQ(d.powerOfAttorneys[0].poaNumber, QStringLiteral("9"));
  // The first entry has no attribute and gets the default text; the second keeps the one it was
  // sent.
  EXPECT_EQ(d.powerOfAttorneys[0].poaAttribute, QStringLiteral("بشخصه"));
  EXPECT_EQ(d.powerOfAttorneys[1].poaAttribute, QStringLiteral("وكيل"));
  // powerOfAttorneys is the last fallback; poa wins when present.
  EXPECT_EQ(ClientDetailsData::fromJson(parse(R"({"poa": [{"number": "1"}], "poas": [{"number": "2"}]})"))
                .powerOfAttorneys[0]
                .poaNumber,
            QStringLiteral("1"));
}

// No part is skipped to save the rest: one wrong value in a nested item throws away the whole
// bundle. The types are strict in places where others convert, so total_cases as "5" fails
// although a numeric national_id passes. Likewise last_activity may be a non-object, but once it
// is an object its id must not be text.
TEST(ClientDetailsData, AWrongValueAnywhereFailsTheBundleAfterAConsoleLine) {
  const char* bad[] = {
      R"({"sesstion": [5]})",
      R"({"info": {"total_cases": "5"}})",
      R"({"info": {"phones": [{"phone": 10}]}})",
      R"({"info": {"passport_image": 3}})",
      R"({"info": "x"})",
      R"({"finance": {"total_paid": "1500"}})",
      R"({"finance": {"last_payment": 5}})",
      R"({"sessions": [{"judge": 5}]})",
      R"({"court_officer_reports": [{"case": 3}]})",
      R"({"last_activity": {"id": "1"}})",
      R"({"cases": [[1]]})",
  };
  for (const char* text : bad) {
    // A new capture for each text, so a line printed for an earlier one can't satisfy the check
    // for this one.
    testing::ConsoleCapture console;
    EXPECT_THROW(ClientDetailsData::fromJson(parse(text)), JsonFormatError) << text;
    EXPECT_TRUE(console.printedStartingWith(QStringLiteral("❌ Error in ClientDetailsData.fromJson: "))) << text;
  }
}

// Whole numbers come back as reals, 1500 as 1500.0, and missing amounts as 0.0. Payments arrive
// under client_payments as an object and leave under payments as a list, with notes written as
// description. In the breakdown, the id "12" becomes 12 and "x" becomes 0.
TEST(ClientFinance, AmountsAreRealsWrittenUnderThePrimaryKeys) {
  const auto f = ClientFinance::fromJson(parse(R"({"total_paid": 1500, "client_payments": {"1": {"payment_id": 7,
      "amount": 20, "notes": "n"}}, "clients_breakdown": [{"client_id": "12", "fees": 10}, {"client_id": "x"}]})"));
  EXPECT_EQ(dump(f.toJson()),
            R"({"totalBilled":0.0,"totalPaid":1500.0,"pendingAmount":0.0,"lastPayment":null,)"
            R"("payments":[{"id":"7","amount":20.0,"date":"","method":"","description":"n","status":""}],)"
            R"("clientsBreakdown":[{"client_id":12,"client_name":"","client_type":"فرد","role":null,"fees":10.0,)"
            R"("paid":0.0,"pending":0.0},{"client_id":0,"client_name":"","client_type":"فرد","role":null,"fees":0.0,)"
            R"("paid":0.0,"pending":0.0}]})");
  // Reading the written text again must change nothing, which also proves that the main keys are
  // read and not only the fallbacks.
  EXPECT_EQ(dump(ClientFinance::fromJson(f.toJson()).toJson()), dump(f.toJson()));
  // Amounts don't convert text: "20" is refused, unlike the text client_id above.
  EXPECT_THROW(ClientPayment::fromJson(parse(R"({"amount": "20"})")), JsonFormatError);
}

// Each item is read from fallback keys and then written under its fixed ones, so the expected
// texts show both the mapping and the defaults.
TEST(ClientItems, ReadWithFallbacksAndWriteFixedKeys) {
  // Here old_id ends up as parent_degree_id and champer as chamber. The list of opponent ids is
  // kept as one text, "[1, 2]", with a blank after the comma. A can_open of 1.0 is not 1, so it is
  // closed.
  const auto c = ClientCase::fromJson(parse(R"({"case_id": 4, "case_name": "t", "case_no": 9, "champer": "2",
      "old_id": 3, "status_degree": "x", "Opponent_ids": [1, 2], "can_open": 1.0})"));
  EXPECT_EQ(dump(c.toJson()),
            R"({"id":"4","case_title":"t","case_number":"9","pirev_date":null,"next_date":null,"year":null,)"
            R"("judge":null,"chamber":"2","court":null,"opponent":null,"opponent_subject":null,"parent_degree_id":"3",)"
            R"("lawyer":null,"status":"x","opponent_ids":"[1, 2]","can_open":false})");
  EXPECT_TRUE(ClientCase::fromJson(parse(R"({"can_open": "TRUE"})")).canOpen);
  // An absent flag means open, while a 0 that was really sent means closed.
  EXPECT_TRUE(ClientCase::fromJson(parse("{}")).canOpen);
  EXPECT_FALSE(ClientCase::fromJson(parse(R"({"can_open": 0})")).canOpen);

  // The short keys date and time feed session_date and session_time, and the number 10 becomes
  // "10".
  const auto s = ClientSession::fromJson(parse(R"({"id": 1, "caseNumber": "9", "date": "2024-01-01", "time": 10})"));
  EXPECT_EQ(dump(s.toJson()),
            R"({"id":"1","session_title":"","case_title":"","caseNumber":"9","judge":"","date_late":"","date_next":"",)"
            R"("court":"","chamber":"","session_date":"2024-01-01","session_time":"10","requirements":null,)"
            R"("outcome":null,"notes":null})");
  // Unlike time, caseNumber takes text only, so a bare 9 is an error and not "9".
  EXPECT_THROW(ClientSession::fromJson(parse(R"({"caseNumber": 9})")), JsonFormatError);

  // The word "null" sent as text counts as no attribute, so the default is written in its place.
  // The image comes from url.
  const auto p = ClientPOA::fromJson(parse(R"({"poa_number": 3, "attribute": "null", "custom_attr": "c", "url": "u"})"));
  EXPECT_EQ(dump(p.toJson()), R"({"POA_Number":"3","POA_Year":"","type":"","File_Reference_Letter":"",)"
                              R"("Authentication_Office":"","poaAttribute":"بشخصه","customAttribute":"c","image":"u"})");

  // The extension is used as the type, and a missing category gets a default text, while the
  // missing id stays blank.
  const auto d = ClientDocument::fromJson(parse(R"({"document_title": "t", "extension": "pdf", "file_url": "f"})"));
  EXPECT_EQ(dump(d.toJson()), R"({"id":"","title":"t","type":"pdf","category":"عام","file_path":"f"})");
}

}  // namespace
}  // namespace corvel
