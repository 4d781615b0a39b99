/*
 * Checks the JSON that new-client forms are turned into. Models are filled field by field, written
 * with toJson, and compared first by their exact list of keys in order and then by value. The
 * individual model repeats a value under several spellings of its key, whereas the corporate one
 * uses a single spelling and adds fields of its own. Unset values also differ: some are null,
 * others blank text or an empty list.
 */
#include <gtest/gtest.h>

#include "corvel/shared/models/add_client_model.h"
#include "corvel/shared/models/corporate_client_model.h"

using namespace corvel;

namespace {

// Collects the keys in the order the object holds them. Comparing the result with a vector fails
// on a missing key, an extra one or a changed order.
std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// Fills a row but leaves imagePath and customAttribute unset, so tests can see how unset fields
// are written. Calling it again gives an equal row, which lets a test compare against a fresh one.
PowerOfAttorney poa() {
  PowerOfAttorney row;
  row.type = QStringLiteral("عام");
  row.number = QStringLiteral("1234");
  row.letter = QStringLiteral("أ");
  row.year = QStringLiteral("2024");
  row.authentication = QStringLiteral("مكتب الشهر العقاري");
  row.poaAttribute = QStringLiteral("بصفته الشخصية");
  return row;
}

// The two fields that poa() leaves unset must still appear, as null, so a row has the same eight
// keys whatever was filled in.
TEST(ClientRows, WriteTheirKeysInOrderWithNullForUnset) {
  const Json poaJson = poa().toJson();
  EXPECT_EQ(keysOf(poaJson), (std::vector<std::string>{"type", "number", "letter", "year", "authentication",
                                                        "imagePath", "poaAttribute", "customAttribute"}));
  EXPECT_EQ(poaJson["letter"], "أ");
  EXPECT_TRUE(poaJson["imagePath"].is_null());
  EXPECT_EQ(poaJson["poaAttribute"], "بصفته الشخصية");
  EXPECT_TRUE(poaJson["customAttribute"].is_null());

  // The outer parentheses are needed: the preprocessor would otherwise split the macro's arguments
  // at the comma inside the braces.
  EXPECT_EQ((PhoneNumber{"موبايل", "01012345678"}.toJson().dump()), R"({"type":"موبايل","number":"01012345678"})");
  EXPECT_EQ((Address{"عمل", "القاهرة"}.toJson().dump()), R"({"type":"عمل","address":"القاهرة"})");
}

// One field may be written under several keys, for example passportNumber under three. Dropping a
// spelling or giving it another value fails here, so a new field needs its keys added to the
// expected list at the right place.
TEST(AddClientModel, WritesEveryValueUnderEachOfItsKeys) {
  AddClientModel model;
  model.clientType = QStringLiteral("ClientIndividual");
  model.name = QStringLiteral("أحمد علي");
  model.nationalId = QStringLiteral("29001011234567");
  model.nationality = QStringLiteral("مصري");
  model.passportNumber = QStringLiteral("A123");
  model.birthDate = QStringLiteral("1990-01-01");
  model.job = QStringLiteral("مهندس");
  model.company = QStringLiteral("شركة النيل");
  model.notes = QStringLiteral("ملاحظة");
  model.powerOfAttorneys = {poa()};
  model.addresses = {{QStringLiteral("منزل"), QStringLiteral("الجيزة")}};
  model.createUserAccount = true;
  model.email = QStringLiteral("a@example.com");
  model.nationalIdBackImage = QStringLiteral("/tmp/back.jpg");

  const Json out = model.toJson();
  EXPECT_EQ(keysOf(out),
            (std::vector<std::string>{"clientType", "name", "national_id", "nationalId", "national", "nationality",
                                      "passport_number", "passportNumber", "passPorNumber", "birth_date", "birthDate",
                                      "gender", "jop", "job", "company", "workplace", "notes", "note",
                                      "powerOfAttorneys", "phones", "addresses", "createUserAccount", "userPhone",
                                      "email", "password", "nationalIdImage", "nationalIdBackImage",
                                      "passportImage"}));
  // These loops check that the repeated keys agree with each other; the key is streamed so that a
  // failure names the spelling that went wrong.
  for (const char* key : {"national_id", "nationalId"}) EXPECT_EQ(out[key], "29001011234567") << key;
  for (const char* key : {"national", "nationality"}) EXPECT_EQ(out[key], "مصري") << key;
  for (const char* key : {"passport_number", "passportNumber", "passPorNumber"}) EXPECT_EQ(out[key], "A123") << key;
  for (const char* key : {"birth_date", "birthDate"}) EXPECT_EQ(out[key], "1990-01-01") << key;
  for (const char* key : {"jop", "job"}) EXPECT_EQ(out[key], "مهندس") << key;
  for (const char* key : {"company", "workplace"}) EXPECT_EQ(out[key], "شركة النيل") << key;
  for (const char* key : {"notes", "note"}) EXPECT_EQ(out[key], "ملاحظة") << key;

  // gender was never set and is written as null, but an empty list of phones is [] and never null.
  // The object is const, so [] can't add a missing key; the key list above is what shows that they
  // exist.
  EXPECT_TRUE(out["gender"].is_null());
  EXPECT_EQ(out["phones"], Json::array());
  ASSERT_EQ(out["powerOfAttorneys"].size(), 1u);
  // A nested row must be written just as it is on its own, so it is compared with the row's own
  // toJson and not with a second copy of its keys.
  EXPECT_EQ(out["powerOfAttorneys"][0], poa().toJson());
  EXPECT_EQ(out["addresses"][0]["address"], "الجيزة");
  EXPECT_EQ(out["createUserAccount"], true);
  EXPECT_TRUE(out["userPhone"].is_null());
  EXPECT_EQ(out["email"], "a@example.com");
  EXPECT_TRUE(out["password"].is_null());
  EXPECT_TRUE(out["nationalIdImage"].is_null());
  EXPECT_EQ(out["nationalIdBackImage"], "/tmp/back.jpg");
}

// Values shared with the individual form appear once here, under names such as nationalId and
// passportNumber. birthDate and endDate follow the image keys instead of standing with the
// personal fields, and the order is checked as strictly as the names.
TEST(CorporateClientModel, WritesItsOwnKeyOrderWithDatesAfterTheImages) {
  CorporateClientModel model;
  model.clientType = QStringLiteral("ClientCorporate");
  model.name = QStringLiteral("شركة النيل");
  model.nationalId = QStringLiteral("CR-55");
  model.passportNumber = QStringLiteral("TAX-9");
  model.birthDate = QStringLiteral("2010-05-01");
  model.endDate = QStringLiteral("2030-05-01");
  model.job = QStringLiteral("مقاولات");
  model.phones = {{QStringLiteral("عمل"), QStringLiteral("0223456789")}};
  model.law = QStringLiteral("159 لسنة 1981");
  model.directors = {QStringLiteral("أحمد"), QStringLiteral("منى")};
  model.unifiedNumber = QStringLiteral("U-1");

  const Json out = model.toJson();
  EXPECT_EQ(keysOf(out),
            (std::vector<std::string>{"clientType", "name", "nationalId", "passportNumber", "job", "company", "notes",
                                      "powerOfAttorneys", "phones", "addresses", "createUserAccount", "userPhone",
                                      "email", "password", "nationalIdImage", "passportImage", "birthDate", "endDate",
                                      "contract", "law", "directors", "contractImage", "taxImage", "unifiedNumber",
                                      "unifiedImage"}));
  EXPECT_EQ(out["nationalId"], "CR-55");
  EXPECT_EQ(out["passportNumber"], "TAX-9");
  EXPECT_EQ(out["birthDate"], "2010-05-01");
  EXPECT_EQ(out["endDate"], "2030-05-01");
  // company was not set and comes out as blank text, while the unset contract and unifiedImage
  // below come out as null. The two kinds of unset must not be mixed up when a field is added.
  EXPECT_EQ(out["company"], "");
  EXPECT_EQ(out["createUserAccount"], false);
  EXPECT_EQ(out["phones"][0]["number"], "0223456789");
  EXPECT_EQ(out["powerOfAttorneys"], Json::array());
  // Comparing with parsed JSON checks both the two names and their order, without depending on how
  // the text is escaped or spaced.
  EXPECT_EQ(out["directors"], Json::parse(R"(["أحمد","منى"])"));
  EXPECT_TRUE(out["contract"].is_null());
  EXPECT_EQ(out["law"], "159 لسنة 1981");
  EXPECT_EQ(out["unifiedNumber"], "U-1");
  EXPECT_TRUE(out["unifiedImage"].is_null());
}

// A default-built model must give [] for directors, not null, although other unset fields of its
// own are written as null.
TEST(CorporateClientModel, NoDirectorsIsAnEmptyList) {
  EXPECT_EQ(CorporateClientModel{}.toJson()["directors"], Json::array());
}

}  // namespace
