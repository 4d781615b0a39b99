// The shared record models: readers that take the server's alternative spellings, writers that
// put out the primary keys byte for byte, strict fields that refuse and tolerant ones that don't.

#include <gtest/gtest.h>

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/case_model.h"
#include "corvel/core/models/client_corporate_model.h"
#include "corvel/core/models/client_model.h"
#include "corvel/shared/models/corporate_client_list_model.h"
#include "corvel/shared/models/reminder_model.h"
#include "corvel/core/models/user_model.h"
#include "tests/support/json_test_helpers.h"

namespace corvel {
namespace {

using testing::dump;
using testing::parse;

TEST(UserModel, WritesThirteenKeysInOrderAndDropsCanAddNewClient) {
  // The input mixes the accepted forms on purpose: one time with a zone and one without, archive
  // as text, and account_level as a number.
  const Json in = parse(R"({"id": 5, "name": "n", "email": "e", "is_banned": 0, "created_at": "2024-03-01T10:15:00Z",
    "updated_at": "2024-03-01 10:15:00", "user_type": "Owner", "archive": "1", "account_level": 3,
    "can_add_new_client": 1})");
  const UserModel user = UserModel::fromJson(in);
  EXPECT_EQ(user.canAddNewClient, 1);
  // Comparing dumped text makes key order and spelling part of the check. Both times gain
  // milliseconds, but only created_at ends in Z because only it was read with a zone. A missing
  // phone_number is written as an empty string, whereas a missing lawyer_id or office_name is
  // written as null. account_level 3 comes out as the text "3" under accont_level.
  EXPECT_EQ(dump(user.toJson()),
            R"({"id":5,"name":"n","email":"e","email_verified_at":null,"is_banned":0,)"
            R"("created_at":"2024-03-01T10:15:00.000Z","updated_at":"2024-03-01T10:15:00.000","phone_number":"",)"
            R"("user_type":"Owner","lawyer_id":null,"archive":true,"office_name":null,"accont_level":"3"})");
  // Reading the written form back shows what a round trip loses: can_add_new_client was not
  // written, so the optional is empty rather than 0.
  const UserModel again = UserModel::fromJson(user.toJson());
  EXPECT_FALSE(again.canAddNewClient.has_value());
  EXPECT_EQ(again.createdAt, user.createdAt);
  // Two QDateTime values are equal when they name the same instant, whatever their time spec, so
  // the equality above would not notice a lost UTC mark.
  EXPECT_EQ(again.createdAt.timeSpec(), Qt::UTC);
}

// Each object has a single fault, so a throw can be traced to it: no id, a fractional id, an id as
// text, a numeric name, an unreadable date, and an id of 2^64-1, which is beyond a signed 64-bit
// integer.
TEST(UserModel, RequiredAndStrictFieldsFail) {
  const char* bad[] = {
      R"({"name": "n", "email": "e", "created_at": "2024-01-01", "updated_at": "2024-01-01", "user_type": "Owner"})",
      R"({"id": 1.0, "name": "n", "email": "e", "created_at": "2024-01-01", "updated_at": "2024-01-01", "user_type": "O"})",
      R"({"id": "1", "name": "n", "email": "e", "created_at": "2024-01-01", "updated_at": "2024-01-01", "user_type": "O"})",
      R"({"id": 1, "name": 5, "email": "e", "created_at": "2024-01-01", "updated_at": "2024-01-01", "user_type": "O"})",
      R"({"id": 1, "name": "n", "email": "e", "created_at": "soon", "updated_at": "2024-01-01", "user_type": "O"})",
      R"({"id": 18446744073709551615, "name": "n", "email": "e", "created_at": "2024-01-01", "updated_at": "2024-01-01", "user_type": "O"})",
  };
  for (const char* text : bad) EXPECT_THROW(UserModel::fromJson(parse(text)), JsonFormatError) << text;
}

TEST(UserModel, ArchiveAndClientTypes) {
  const Json base = parse(R"({"id": 1, "name": "n", "email": "e", "created_at": "2024-01-01",
    "updated_at": "2024-01-01", "user_type": "O"})");
  struct Case {
    const char* value;
    bool expected;
  };
  // archive is tolerant where id is strict: a value it does not recognise reads as false instead
  // of throwing. The integer 1 counts as true but 1.0 does not, so the JSON number type matters
  // here.
  for (Case c : {Case{"true", true}, Case{"\"true\"", true}, Case{"\"1\"", true}, Case{"1", true}, Case{"\"false\"", false},
                 Case{"0", false}, Case{"\"0\"", false}, Case{"\"yes\"", false}, Case{"1.0", false}}) {
    Json j = base;
    j["archive"] = parse(c.value);
    EXPECT_EQ(UserModel::fromJson(j).archive, c.expected) << c.value;
  }
  EXPECT_FALSE(UserModel::fromJson(base).archive);
  EXPECT_TRUE(UserModel::isClientType(QStringLiteral("ClientCorporate")));
  EXPECT_FALSE(UserModel::isClientType(QStringLiteral("Owner")));
  // In copyWith an empty optional means "keep the old value", which is why the email is still "e"
  // afterwards.
  const UserModel renamed = UserModel::fromJson(base).copyWith(QStringLiteral("م"), std::nullopt);
  EXPECT_EQ(renamed.name, QStringLiteral("م"));
  EXPECT_EQ(renamed.email, QStringLiteral("e"));
}

TEST(CaseModel, ReadsAlternativeSpellingsAndWritesThePrimaryOnes) {
  // The keys here are the alternatives: prev_date, chamber, opponent and client_subject must come
  // out as pirev_date, champer, Opponent and clint_Subject. The numbers 12, 3 and 2024 must come
  // out as text.
  const CaseModel m = CaseModel::fromJson(parse(
      R"({"id": 12, "case_number": "44", "prev_date": "p", "chamber": "c", "opponent": "o", "client_subject": "cs",
          "opponent_subject": "os", "opponent_id": 3, "year": 2024, "court_degree_type": null})"));
  // Absent fields do not all default alike: next_date and client_id become empty strings, outcome
  // and lawyer become null, and status gets a word of its own. The explicit null in
  // court_degree_type is written as an empty string.
  EXPECT_EQ(dump(m.toJson()),
            R"({"id":"12","case_title":"","case_namber":"44","pirev_date":"p","next_date":"","year":"2024","judge":"",)"
            R"("champer":"c","court":"","Opponent":"o","client":"","Opponent_Subject":"os","clint_Subject":"cs",)"
            R"("outcome":null,"updated_at":null,"clientType":null,"client_id":"","opponent_id":"3",)"
            R"("court_degree_type":"","parent_degree_id":null,"status":"نشطة","lawyer":null})");
  // Writing, reading and writing again must give the same text, which proves that the reader also
  // takes the primary spellings.
  EXPECT_EQ(dump(CaseModel::fromJson(m.toJson()).toJson()), dump(m.toJson()));
  EXPECT_THROW(CaseModel::fromJson(parse(R"({"judge": 5})")), JsonFormatError);
  // A primary key with a wrong type throws even though the alternative beside it is usable; the
  // reader does not fall through to "x".
  EXPECT_THROW(CaseModel::fromJson(parse(R"({"champer": 5, "chamber": "x"})")), JsonFormatError);
}

TEST(ClientModel, MissingIdAndFlags) {
  // A missing id becomes the four-letter text "null", not an empty string. can_add_case accepts
  // 1.0 as true, unlike the user's archive flag, while "yes" is simply false.
  const ClientModel m = ClientModel::fromJson(parse(R"({"totalCases": 2, "can_add_case": 1.0, "can_contact": "yes"})"));
  EXPECT_EQ(m.id, QStringLiteral("null"));
  EXPECT_TRUE(m.canAddCase);
  EXPECT_FALSE(m.canContact);
  EXPECT_THROW(ClientModel::fromJson(parse(R"({"totalCases": 2.0})")), JsonFormatError);
  EXPECT_THROW(ClientModel::fromJson(parse(R"({"phone": 10})")), JsonFormatError);
}

TEST(ClientCorporate, WritesBothActivityKeysAndTheTatweelKey) {
  // Three conversions meet here: the id "17" is parsed to a number, 3.9 cases are cut to 3 rather
  // than rounded to 4, and the null in can_contact gives way to canContact, whose "1" reads as
  // true.
  const ClientCorporate m = ClientCorporate::fromJson(parse(
      R"({"id": "17", "company_name": "ش", "tax_card_number": "55", "company_stare": "2030", "company_activity": "ت",
          "totalCases": 3.9, "canAddCase": true, "can_contact": null, "canContact": "1"})"));
  EXPECT_EQ(m.id, 17);
  EXPECT_EQ(m.totalCases, 3);
  EXPECT_TRUE(m.canAddCase);
  EXPECT_TRUE(m.canContact);
  // Plain literals replace the raw ones because the key needs byte escapes: D9 80 is the tatweel,
  // U+0640, in UTF-8. The second escape ends at the n of number, since n is not a hex digit.
  EXPECT_EQ(dump(m.toJson()),
            "{\"id\":17,\"name\":\"ش\",\"email\":null,\"phone\":null,\"birthDate\":null,"
            "\"commercial_registration_number\":null,\"national\":null,\"tax_card\":null,\"commercial_register\":null,"
            "\"Tax_card\xD9\x80number\":\"55\",\"Commissioner_name\":null,\"combany_start_work\":null,"
            "\"commercial_registration_start_dates\":null,\"commercial_registration_end_dates\":\"2030\","
            "\"Company_activity\":\"ت\",\"company_activity\":\"ت\",\"profession\":null,\"company\":null,"
            "\"address\":null,\"registrationDate\":null,\"status\":null,\"avatar\":null,\"user_id\":null,"
            "\"total_cases\":3,\"can_add_case\":true,\"can_contact\":true,\"unifiedNumber\":null,\"law\":null,"
            "\"contract\":null,\"notes\":null,\"contractImage\":null,\"unifiedImage\":null}");
  // An id that cannot be parsed and one that is absent both give 0, so 0 cannot tell the two
  // apart.
  EXPECT_EQ(ClientCorporate::fromJson(parse(R"({"id": "x17"})")).id, 0);
  EXPECT_EQ(ClientCorporate::fromJson(parse(R"({})")).id, 0);
  EXPECT_THROW(ClientCorporate::fromJson(parse(R"({"total_cases": "3"})")), JsonFormatError);
}

TEST(CorporateClientListModel, WritesTheNameUnderBothKeys) {
  // 1e300 does not fit a 64-bit integer; the reader pins it to the largest one,
  // 9223372036854775807, instead of throwing.
  const auto m = CorporateClientListModel::fromJson(parse(R"({"id": 3, "name": "ش", "total_cases": 1e300})"));
  EXPECT_EQ(dump(m.toJson()),
            R"({"id":"3","name":"ش","company_name":"ش","commercial_registration_number":"","tax_card_number":"",)"
            R"("company_activity":"","total_cases":9223372036854775807,"user_id":null,"can_add_case":false,)"
            R"("can_contact":false})");
}

TEST(ReminderModel, DefaultsRoundTripAndKeepsTheZoneOfEachTime) {
  // The deadline carries an offset of two hours, so 10:00 is written as 08:00 in UTC. The times
  // without a zone keep their clock reading and get no Z. The unknown status "done" falls back to
  // pending.
  const Json in = parse(R"({"id": "r", "title": "t", "description": "d", "deadline": "2024-03-01T10:00:00+02:00",
    "createdAt": "2024-01-01T00:00:00", "updatedAt": "2024-01-01", "status": "done",
    "reminderTimes": ["2024-02-29T09:00:00Z", "2024-02-29 10:00"]})");
  const ReminderModel m = ReminderModel::fromJson(in);
  EXPECT_EQ(m.status, ReminderStatus::pending);
  EXPECT_TRUE(m.notificationsEnabled);
  EXPECT_EQ(dump(m.toJson()),
            R"({"id":"r","title":"t","description":"d","deadline":"2024-03-01T08:00:00.000Z","startDate":null,)"
            R"("location":null,"requirements":null,"status":"pending","progress":0,)"
            R"("createdAt":"2024-01-01T00:00:00.000","updatedAt":"2024-01-01T00:00:00.000","notificationsEnabled":true,)"
            R"("reminderTimes":["2024-02-29T09:00:00.000Z","2024-02-29T10:00:00.000"]})");
  EXPECT_EQ(ReminderModel::fromJson(m.toJson()), m);
  // Equal reminders must hash equally, or a QHash or QSet would miss one that is present.
  EXPECT_EQ(qHash(ReminderModel::fromJson(m.toJson())), qHash(m));
  const ReminderModel done = m.copyWith(100, ReminderStatus::completed, m.updatedAt.addDays(1));
  EXPECT_NE(done, m);
  EXPECT_EQ(done.toJson()["status"], "completed");
  EXPECT_TRUE(ReminderModel::fromJson(parse(R"({"id": "r", "title": "t", "description": "d", "deadline": "2024-03-01",
    "createdAt": "2024-01-01", "updatedAt": "2024-01-01"})")).reminderTimes.isEmpty());
  // Each fragment is one bad field added to an object that is otherwise readable, the same one as
  // just above, so only the fragment can cause the throw.
  for (const char* bad : {R"("reminderTimes": "x")", R"("reminderTimes": [5])", R"("reminderTimes": ["later"])",
                          R"("notificationsEnabled": 1)", R"("progress": 1.0)"}) {
    // The shared part ends in a comma and stays open; the fragment and the closing brace complete
    // the object.
    const std::string text = std::string(R"({"id": "r", "title": "t", "description": "d", "deadline": "2024-03-01",
      "createdAt": "2024-01-01", "updatedAt": "2024-01-01", )") + bad + "}";
    EXPECT_THROW(ReminderModel::fromJson(Json::parse(text)), JsonFormatError) << bad;
  }
}

}  // namespace
}  // namespace corvel
