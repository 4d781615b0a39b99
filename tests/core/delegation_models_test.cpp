/*
 * Pins how delegation JSON becomes model values, from the shared reading rules up to the models. A
 * table runs the same JSON values through each scalar rule, so a changed rule shows there first.
 * The list rules follow: a wrongly shaped list throws JsonFormatError, and delegation::convert
 * turns such a throw into a failed result. The model tests then feed small JSON literals to the
 * fromJson functions and check defaults, fallbacks and rejected shapes. The last part covers the
 * office session, whose free-form case number text is split into a number and a year.
 */
#include <gtest/gtest.h>

#include "corvel/core/network/failures.h"
#include "corvel/features/delegation_note/data/delegation_frame.h"
#include "corvel/features/delegation_note/data/models/court_models.h"
#include "corvel/features/delegation_note/data/models/dashboard_models.h"
#include "corvel/features/delegation_note/data/models/payment_models.h"
#include "corvel/features/delegation_note/data/models/prosecution_models.h"
#include "corvel/features/delegation_note/data/models/service_request_models.h"
#include "corvel/features/delegation_note/data/models/session_autofill_model.h"

namespace corvel {
namespace delegation_models_test {

namespace read = delegation::read;

Json parsed(const char* text) { return Json::parse(text); }

// --- The reading rules, each over the same values.

struct RuleRow {
  const char* value;  // the JSON text of "v", or nullptr for an absent key
  // Expects 0 in each row where optWhole is empty, so this rule alone cannot tell an unreadable
  // value from a real zero.
  qint64 whole;
  std::optional<qint64> optWhole;
  const char* text;  // the text rule with the default "d"
  // Also drives the price check, which expects this amount, or 0.0 when it is empty.
  std::optional<double> amount;
  // True for the JSON literal true alone; the number 1 and the text "true" both expect false.
  bool flag;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of RuleRow.
// The null check matters because streaming a null char pointer is undefined behaviour.
void PrintTo(const RuleRow& row, std::ostream* os) { *os << (row.value ? row.value : "<absent>"); }

class ReadingRuleTest : public ::testing::TestWithParam<RuleRow> {};

// Builds an object with the single key "v" from the row and reads it with each rule in turn, so
// one row states the whole behaviour for one JSON value.
TEST_P(ReadingRuleTest, ReadsTheValueByEveryRule) {
  const RuleRow& row = GetParam();
  Json object = Json::object();
  // A null pointer leaves the key out altogether, which keeps the absent key and the JSON null as
  // two separate cases.
  if (row.value) object["v"] = Json::parse(row.value);
  EXPECT_EQ(read::wholeNumber(object, "v"), row.whole);
  EXPECT_EQ(read::optWholeNumber(object, "v"), row.optWhole);
  EXPECT_EQ(read::text(object, "v", QStringLiteral("d")), QString::fromUtf8(row.text));
  // The text column holds the default "d" for the absent and null rows, and optText takes no
  // default, so those two rows expect no value instead. An empty JSON string still counts as
  // present and gives an empty QString.
  EXPECT_EQ(read::optText(object, "v"), row.value && std::string(row.value) != "null"
                                            ? std::optional<QString>(QString::fromUtf8(row.text))
                                            : std::nullopt);
  EXPECT_EQ(read::amount(object, "v"), row.amount);
  EXPECT_EQ(read::price(object, "v"), row.amount.value_or(0.0));
  EXPECT_EQ(read::flag(object, "v"), row.flag);
}

// The written form of a number decides: 42 and "17" are whole, while 5.0 keeps its point as text,
// so the whole rules give 0 and no value though the amount is still 5.0. Booleans are not numbers
// for any rule: true has the text "true", no amount and the whole value 0. Text such as "abc"
// passes the text rule unchanged and yields no number.
INSTANTIATE_TEST_SUITE_P(
    Values, ReadingRuleTest,
    ::testing::Values(RuleRow{nullptr, 0, std::nullopt, "d", std::nullopt, false},
                      RuleRow{"null", 0, std::nullopt, "d", std::nullopt, false},
                      RuleRow{"42", 42, 42, "42", 42.0, false},
                      RuleRow{"-7", -7, -7, "-7", -7.0, false},
                      RuleRow{"\"17\"", 17, 17, "17", 17.0, false},
                      // Not a whole number in text form: "5.0" and "2.5" do not parse.
                      RuleRow{"5.0", 0, std::nullopt, "5.0", 5.0, false},
                      RuleRow{"2.5", 0, std::nullopt, "2.5", 2.5, false},
                      RuleRow{"1500.0", 0, std::nullopt, "1500.0", 1500.0, false},
                      RuleRow{"\"150.75\"", 0, std::nullopt, "150.75", 150.75, false},
                      RuleRow{"\"abc\"", 0, std::nullopt, "abc", std::nullopt, false},
                      RuleRow{"\"\"", 0, std::nullopt, "", std::nullopt, false},
                      RuleRow{"true", 0, std::nullopt, "true", std::nullopt, true},
                      RuleRow{"\"true\"", 0, std::nullopt, "true", std::nullopt, false},
                      RuleRow{"1", 1, 1, "1", 1.0, false},
                      RuleRow{"false", 0, std::nullopt, "false", std::nullopt, false}));

// An absent or null list reads as empty, but a value of another type throws. One element that is
// not an object fails the whole list instead of being skipped.
TEST(ReadingRules, ListsMustBeListsOfObjects) {
  EXPECT_TRUE(read::objects<KeyLabelOption>(parsed(R"({})"), "l", KeyLabelOption::fromJson).isEmpty());
  EXPECT_TRUE(read::objects<KeyLabelOption>(parsed(R"({"l":null})"), "l", KeyLabelOption::fromJson).isEmpty());
  EXPECT_THROW(read::objects<KeyLabelOption>(parsed(R"({"l":{}})"), "l", KeyLabelOption::fromJson), JsonFormatError);
  EXPECT_THROW(read::objects<KeyLabelOption>(parsed(R"({"l":[{}, 3]})"), "l", KeyLabelOption::fromJson), JsonFormatError);
  // Plain text lists are more lenient than object lists: each element is written out as text, so
  // 1.0 keeps its point and a null element becomes the word "null" rather than being dropped.
  EXPECT_EQ(read::texts(parsed(R"({"l":["sat", 3, 1.0, null]})"), "l"), (QStringList{"sat", "3", "1.0", "null"}));
}

TEST(ReadingRules, AConversionErrorBecomesAnUnknownFailure) {
  // The result is a success and the JSON is well formed, so the error can arise only during
  // conversion, at the second element "x", which is not an object.
  const ApiResult<Json> data = Success<Json>{parsed(R"([{"id":1}, "x"])")};
  const auto result = delegation::convert<QList<CourtModel>>(
      data, [](const Json& list) { return read::objectList<CourtModel>(list, "data", CourtModel::fromJson); });
  // Stops the test here on an unexpected success, because the next line dereferences failure().
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.failure()->is<UnknownFailure>());
}

// Three outcomes: a body that is not an object gives the fixed invalid-response text, a null
// message gives the caller's fallback, and a message of another type is written out as text. The
// list ["a"] becomes [a], without the JSON quotes.
TEST(ReadingRules, RefusalMessage) {
  EXPECT_EQ(delegation::refusalMessage(Json("<html>"), QStringLiteral("فشل")), QStringLiteral("استجابة غير صالحة"));
  EXPECT_EQ(delegation::refusalMessage(parsed(R"({"message":null})"), QStringLiteral("فشل")), QStringLiteral("فشل"));
  EXPECT_EQ(delegation::refusalMessage(parsed(R"({"message":["a"]})"), QStringLiteral("فشل")), QStringLiteral("[a]"));
}

// --- The models' own edges.

TEST(CourtModels, IdsFeesAndListsAreReadTolerantly) {
  const CourtModel court = CourtModel::fromJson(parsed(R"({"id":"12","session_fee":"250.5"})"));
  EXPECT_EQ(court.id, 12);
  EXPECT_TRUE(court.name.isEmpty());
  EXPECT_EQ(court.sessionFee, 250.5);
  // An unreadable id turns into 0, while an unreadable fee below stays empty, which keeps an
  // unknown fee apart from a fee of zero.
  EXPECT_EQ(CourtModel::fromJson(parsed(R"({"id":"x","session_fee":"free"})")).id, 0);
  EXPECT_EQ(CourtModel::fromJson(parsed(R"({"session_fee":"free"})")).sessionFee, std::nullopt);
  EXPECT_EQ(CourtModel::fromJson(parsed(R"({"session_fee":300})")).sessionFee, 300.0);

  const CourtDepartmentModel department = CourtDepartmentModel::fromJson(parsed(R"({"id":3,"name":"الدائرة 5"})"));
  EXPECT_TRUE(department.workingDays.isEmpty());
  EXPECT_EQ(department.type, std::nullopt);
  EXPECT_EQ(CourtDepartmentModel::fromJson(parsed(R"({"working_days":["sun", 2]})")).workingDays, (QStringList{"sun", "2"}));
  // A single day given as bare text is rejected, not treated as a list of one, whereas an absent
  // list above reads as empty.
  EXPECT_THROW(CourtDepartmentModel::fromJson(parsed(R"({"working_days":"sun"})")), JsonFormatError);

  EXPECT_TRUE(LawsuitPrimaryCourtModel::fromJson(parsed(R"({"id":1})")).lawsuitTypes.isEmpty());
  EXPECT_TRUE(LawsuitPartialCourtModel::fromJson(parsed(R"({"id":1})")).scheduleTypes.isEmpty());
  const auto partial = LawsuitPartialCourtModel::fromJson(parsed(R"({"schedule_types":[{"key":"w","label":"أسبوعي"}]})"));
  ASSERT_EQ(partial.scheduleTypes.size(), 1);
  EXPECT_EQ(partial.scheduleTypes[0].label, QStringLiteral("أسبوعي"));
  EXPECT_THROW(LawsuitPrimaryCourtModel::fromJson(parsed(R"({"lawsuit_types":{}})")), JsonFormatError);
}

TEST(ServiceRequestModels, DefaultsBlocksAndTimeline) {
  // can_pay is the number 1 here, which does not count as true, while total_fee is quoted and
  // still reads as an amount.
  const ServiceRequestModel plain = ServiceRequestModel::fromJson(parsed(R"({"id":9,"can_pay":1,"total_fee":"300"})"));
  EXPECT_EQ(plain.clientStatusColor, QStringLiteral("secondary"));
  EXPECT_FALSE(plain.canPay);
  EXPECT_EQ(plain.totalFee, 300.0);
  EXPECT_TRUE(ServiceRequestModel::fromJson(parsed(R"({"can_pay":true})")).canPay);

  // The empty list under "session" stands for no session and must not throw, while "lawsuit" is a
  // real object and is read. The timeline step has no state, so it takes the default "done".
  const auto detail = ServiceRequestDetailModel::fromJson(
      parsed(R"({"id":4,"session":[],"lawsuit":{"primary_court_name":"شمال"},"timeline":[{"title":"استلام"}]})"));
  // The summary is filled from the same top-level object as the detail, not from a nested one.
  EXPECT_EQ(detail.summary.id, 4);
  EXPECT_FALSE(detail.session.has_value());
  ASSERT_TRUE(detail.lawsuit.has_value());
  EXPECT_EQ(detail.lawsuit->primaryCourtName, QStringLiteral("شمال"));
  ASSERT_EQ(detail.timeline.size(), 1);
  EXPECT_EQ(detail.timeline[0].state, QStringLiteral("done"));
  EXPECT_FALSE(ServiceRequestDetailModel::fromJson(parsed(R"({"session":null})")).session.has_value());
  EXPECT_TRUE(ServiceRequestDetailModel::fromJson(parsed(R"({})")).timeline.isEmpty());
  EXPECT_THROW(ServiceRequestDetailModel::fromJson(parsed(R"({"timeline":[1]})")), JsonFormatError);

  // The two fields cross types: the id arrives as text and becomes a number, the reference number
  // arrives as a number and becomes text.
  const CreateRequestResult created = CreateRequestResult::fromJson(parsed(R"({"id":"31","reference_number":77})"));
  EXPECT_EQ(created.id, 31);
  EXPECT_EQ(created.referenceNumber, QStringLiteral("77"));
}

// Takes one payload through three states: name unset, name of blanks and a tab, and a real name
// with spaces around it. Whitespace alone must not mark the request as being for another court.
TEST(SessionRequestPayloadTest, OnlyANamedCustomCourtIsAnotherCourt) {
  SessionRequestPayload payload;
  EXPECT_FALSE(payload.isOther());
  payload.customCourtName = QStringLiteral(" \t ");
  EXPECT_FALSE(payload.isOther());
  payload.customCourtName = QStringLiteral(" محكمة ");
  EXPECT_TRUE(payload.isOther());
}

TEST(DashboardModels, ConfigServicesAndNotifications) {
  // Without a "config" key the nested config takes its own defaults. A config or services value of
  // the wrong type throws, as the last two checks of this group show.
  const auto bare = DashboardSummaryModel::fromJson(parsed(R"({"active":"3"})"));
  EXPECT_EQ(bare.active, 3);
  EXPECT_FALSE(bare.config.sessionAllowOtherCourt);
  EXPECT_EQ(bare.config.sessionWhatsappUrl, std::nullopt);
  EXPECT_THROW(DashboardSummaryModel::fromJson(parsed(R"({"config":[]})")), JsonFormatError);
  EXPECT_THROW(DashboardSummaryModel::fromJson(parsed(R"({"services":{}})")), JsonFormatError);

  // Three spellings of a missing link: an empty string, the word "null" as text, and a JSON null.
  // Each must give no value, so callers can test the optional alone. The last entry also shows
  // that 1 does not switch the court flag on.
  for (const char* config : {R"({"session_whatsapp_url":""})", R"({"session_whatsapp_url":"null"})",
                             R"({"session_whatsapp_url":null,"session_allow_other_court":1})"}) {
    const auto read = DelegationConfigModel::fromJson(parsed(config));
    EXPECT_EQ(read.sessionWhatsappUrl, std::nullopt) << config;
    EXPECT_FALSE(read.sessionAllowOtherCourt) << config;
  }
  EXPECT_EQ(DelegationConfigModel::fromJson(parsed(R"({"session_whatsapp_url":"https://wa.me/2010"})")).sessionWhatsappUrl,
            QStringLiteral("https://wa.me/2010"));

  // Children are read by the same rules as their parent, so the child's unreadable price "call us"
  // becomes 0.0 and its own missing children give an empty list. A child that is itself a list
  // throws.
  const auto service = DelegationServiceModel::fromJson(parsed(
      R"({"type":"prosecution_request","price":"150","subtypes":[{"key":"case_copy","coming_soon":true}],
          "children":[{"type":"x","price":"call us"}]})"));
  EXPECT_EQ(service.price, 150.0);
  ASSERT_EQ(service.subtypes.size(), 1);
  EXPECT_TRUE(service.subtypes[0].comingSoon);
  ASSERT_EQ(service.children.size(), 1);
  EXPECT_EQ(service.children[0].price, 0.0);
  EXPECT_TRUE(service.children[0].children.isEmpty());
  EXPECT_THROW(DelegationServiceModel::fromJson(parsed(R"({"children":[[]]})")), JsonFormatError);

  EXPECT_EQ(PaymentConfigModel::fromJson(parsed(R"({})")).mode, QStringLiteral("manual"));
  // Manual details given as a list instead of an object yield no accounts and no error, even
  // though the list has an element.
  EXPECT_TRUE(PaymentConfigModel::fromJson(parsed(R"({"manual_details":[{"method":"x"}]})")).manualDetails.accounts.isEmpty());

  struct NotificationRow {
    const char* json;
    bool read;
    // Set when the reference type is "service_request" and the reference id is a number other than
    // 0; the rows break one condition at a time.
    std::optional<qint64> requestId;
  };
  // The element type is spelled out because nested braces give the loop nothing to deduce it from.
  // Unlike the flag rule, is_read accepts the number 1 as true, yet the text "true" still reads as
  // false.
  for (const NotificationRow& row : std::initializer_list<NotificationRow>{
           {R"({"is_read":1,"reference_type":"service_request","reference_id":"14"})", true, 14},
           {R"({"is_read":"true","reference_type":"service_request","reference_id":0})", false, std::nullopt},
           {R"({"is_read":true,"reference_type":"payment","reference_id":14})", true, std::nullopt},
           {R"({"reference_type":"service_request"})", false, std::nullopt}}) {
    const auto notification = DelegationNotificationModel::fromJson(parsed(row.json));
    EXPECT_EQ(notification.isRead, row.read) << row.json;
    EXPECT_EQ(notification.requestId(), row.requestId) << row.json;
    // No row carries a type, so each one shows the default.
    EXPECT_EQ(notification.type, QStringLiteral("general"));
  }
}

TEST(PaymentModels, InformationDetailsAndLabels) {
  const auto info = PaymentInfoModel::fromJson(parsed(R"({"amount":"349.6","manual_methods":["instapay",7],"paymob_available":1})"));
  EXPECT_DOUBLE_EQ(info.amount, 349.6);
  EXPECT_EQ(info.manualMethods, (QStringList{"instapay", "7"}));
  EXPECT_FALSE(info.paymobAvailable);
  EXPECT_EQ(PaymentInfoModel::fromJson(parsed(R"({"amount":"n/a"})")).amount, 0.0);

  // Five accounts go in and two come out: "skip" is not an object, one entry has an empty method
  // and one a blank value, so instapay and bank_transfer remain. Bad entries are dropped here
  // instead of failing the list. Texts are trimmed, and a holder made of blanks counts as none.
  const auto details = ManualPaymentDetails::fromJson(parsed(
      R"({"account_holder":"  ","instructions":" حوّل ثم أرسل ","accounts":[
          {"method":"instapay","value":" a@b "},"skip",{"method":"","value":"1"},{"method":"fawry","value":"  "},
          {"method":"bank_transfer","value":123}]})"));
  EXPECT_EQ(details.accountHolder, std::nullopt);
  EXPECT_EQ(details.instructions, QStringLiteral("حوّل ثم أرسل"));
  ASSERT_EQ(details.accounts.size(), 2);
  EXPECT_EQ(details.accounts[0].value, QStringLiteral("a@b"));
  EXPECT_EQ(details.accounts[1].value, QStringLiteral("123"));

  EXPECT_EQ(manualPaymentMethodLabel(QStringLiteral("vodafone_cash")), QStringLiteral("كاش"));
  // An unknown method is shown by its own key, so a new server value still has a label.
  EXPECT_EQ(manualPaymentMethodLabel(QStringLiteral("crypto")), QStringLiteral("crypto"));
  EXPECT_EQ(PaymobInitiateResult::fromJson(parsed(R"({})")).iframeUrl, QString());
}

// The expiry follows the whole number rule: "120" is accepted as 120, but 120.0 is not whole in
// its text form and falls back to 300, as does a missing value.
TEST(ProsecutionModels, ExpiryFallsBackToFiveMinutes) {
  EXPECT_EQ(OtpInitiateResult::fromJson(parsed(R"({"token":7,"expires_in":"120"})")).expiresIn, 120);
  EXPECT_EQ(OtpInitiateResult::fromJson(parsed(R"({"token":7,"expires_in":"120"})")).token, QStringLiteral("7"));
  EXPECT_EQ(OtpInitiateResult::fromJson(parsed(R"({"expires_in":120.0})")).expiresIn, 300);
  EXPECT_EQ(OtpInitiateResult::fromJson(parsed(R"({})")).expiresIn, 300);
}

// --- The office session that fills a session request.

struct CaseNumberRow {
  const char* text;
  const char* number;
  // Empty when no year could be split off; number then holds the whole text, trimmed.
  std::optional<qint64> year;
};
void PrintTo(const CaseNumberRow& row, std::ostream* os) { *os << row.text; }

class CaseNumberTest : public ::testing::TestWithParam<CaseNumberRow> {};

// Passes the text through the "case_number" key, so the split is tested by way of the session
// reader and not on its own.
TEST_P(CaseNumberTest, SplitsTheNumberFromItsYear) {
  const CaseNumberRow& row = GetParam();
  Json session = Json::object();
  session["case_number"] = row.text;
  const auto model = SessionAutofillModel::fromSessionJson(session);
  EXPECT_EQ(model.caseNumber, QString::fromUtf8(row.number));
  EXPECT_EQ(model.caseYear, row.year);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CaseNumberTest,
    ::testing::Values(CaseNumberRow{"١٢٣٤ لسنة ٢٠٢٣", "1234", 2023}, CaseNumberRow{"1234لسنة2023", "1234", 2023},
                      CaseNumberRow{"۱۲۳۴ / ۲۰۲۳", "1234", 2023}, CaseNumberRow{"1234/2023", "1234", 2023},
                      CaseNumberRow{"  55 مدني  ", "55 مدني", std::nullopt}, CaseNumberRow{"1234 لسنة 23", "1234 لسنة 23", std::nullopt},
                      CaseNumberRow{"12/2020/2021", "12/2020", 2021}, CaseNumberRow{"12\u00a0لسنة\u20032024", "12", 2024},
                      CaseNumberRow{"", "", std::nullopt}, CaseNumberRow{"لسنة 2024", "لسنة 2024", std::nullopt}));

TEST(SessionAutofill, FallbacksOfTheSessionKeys) {
  // Each key here forces a fallback: the null caseNumber gives way to case_number, blank
  // requirements give way to session_nature, and with no court key the court name is taken from
  // champer, which also fills the chamber name.
  const auto model = SessionAutofillModel::fromSessionJson(parsed(
      R"({"case_title":"قضية","caseNumber":null,"case_number":"7/2022","requirements":"  ","session_nature":" إعلان ",
          "client":" أحمد ","champer":"الدائرة ٣","session_date":"2026-01-05"})"));
  EXPECT_EQ(model.caseNumber, QStringLiteral("7"));
  EXPECT_EQ(model.caseYear, 2022);
  EXPECT_EQ(model.requiredAction, QStringLiteral("إعلان"));
  EXPECT_EQ(model.partiesLine, QStringLiteral("الموكل: أحمد"));
  EXPECT_EQ(model.courtName, QStringLiteral("الدائرة ٣"));
  EXPECT_EQ(model.chamberName, QStringLiteral("الدائرة ٣"));
  EXPECT_EQ(model.sessionDate, QStringLiteral("2026-01-05"));

  // With both keys present, caseNumber 15 wins over case_number "99" and is written as text. The
  // null client leaves out its label and the dash as well, so the line holds the opponent alone.
  const auto other = SessionAutofillModel::fromSessionJson(
      parsed(R"({"caseNumber":15,"case_number":"99","court":"شمال","chamber":"5","opponent":"شركة","client":null})"));
  EXPECT_EQ(other.caseNumber, QStringLiteral("15"));
  EXPECT_EQ(other.courtName, QStringLiteral("شمال"));
  EXPECT_EQ(other.chamberName, QStringLiteral("5"));
  EXPECT_EQ(other.partiesLine, QStringLiteral("الخصم: شركة"));
  EXPECT_TRUE(other.requiredAction.isEmpty());

  const auto both = SessionAutofillModel::fromSessionJson(parsed(R"({"client":"أ","opponent":"ب"})"));
  EXPECT_EQ(both.partiesLine, QStringLiteral("الموكل: أ — الخصم: ب"));
  EXPECT_TRUE(SessionAutofillModel::fromSessionJson(parsed(R"({})")).partiesLine.isEmpty());
  // The input mixes Arabic-Indic and Persian digits; both sets map to ASCII, and other characters
  // pass through unchanged.
  EXPECT_EQ(SessionAutofillModel::toAsciiDigits(QStringLiteral("٠٩-۰۹-x")), QStringLiteral("09-09-x"));
}

}  // namespace delegation_models_test
}  // namespace corvel
