/*
 * Checks the JSON form of two opponent models: the stored details, which are read and written, and
 * the form for adding one, which is only written here. The details reader fills in what is missing
 * but refuses a value of the wrong type. Expected output is compared as exact text, so key order
 * and the choice between null, empty text and empty list are part of the contract.
 */
#include <gtest/gtest.h>

#include "corvel/core/models/add_opponent_model.h"
#include "corvel/core/models/opponent_details_model.h"
#include "tests/support/json_test_helpers.h"

namespace corvel {
namespace {

using testing::dump;
using testing::parse;

TEST(OpponentDetailsModel, WritesAllSixteenKeysAndReadsThemBack) {
  const OpponentDetailsModel thin = OpponentDetailsModel::fromJson(parse(R"({"id": 4, "name": "حسن", "phones": null})"));
  // Null phones and missing addresses both come out as empty lists, never as null.
  EXPECT_EQ(dump(thin.toJson()),
            R"({"id":4,"name":"حسن","title":"","nationalId":"","nationality":null,"passportNumber":null,"job":null,)"
            R"("company":null,"phones":[],"addresses":[],"nationalIdFrontImage":null,"nationalIdBackImage":null,)"
            R"("passportImage":null,"opponent_type":"","created_at":null,"updated_at":null})");

  const OpponentDetailsModel full = OpponentDetailsModel::fromJson(parse(
      R"({"name": "النور", "job": "مقاولات", "phones": [{}, {"id": 2, "type": "عمل", "number": "02"}],
          "addresses": [{"type": "عمل", "address": "القاهرة"}], "passportImage": "p.jpg", "opponent_type": "مؤسسة",
          "unknown": 1})"));
  EXPECT_EQ(full.id, 0);
  ASSERT_EQ(full.phones.size(), 2);
  EXPECT_FALSE(full.phones[0].id.has_value());
  EXPECT_EQ(full.phones[0].number, QString());
  // An empty phone entry is kept, and the whole value survives writing and reading.
  EXPECT_EQ(OpponentDetailsModel::fromJson(full.toJson()), full);

  const OpponentDetailsModel local = full.withLocalId(-5, QStringLiteral("tmp_1700000000000000_1"));
  EXPECT_EQ(local.id, -5);
  EXPECT_EQ(local.tempServerId, QStringLiteral("tmp_1700000000000000_1"));
  EXPECT_EQ(local.phones, full.phones);
  EXPECT_EQ(local.passportImage, full.passportImage);
  // Searches the whole text, so the temporary id may not appear under any key.
  EXPECT_EQ(dump(local.toJson()).find("tmp_"), std::string::npos) << "the temporary id is never written";
}

TEST(OpponentDetailsModel, RefusesValuesOfAnotherType) {
  // Lists are checked down to their items: an object in place of the list, a number as an address
  // and a text id in a phone all fail.
  for (const char* bad : {R"({"id": "4"})", R"({"name": 5})", R"({"nationality": 1})", R"({"phones": {"1": {}}})",
                          R"({"addresses": [1]})", R"({"phones": [{"id": "1"}]})", R"([])"})
    EXPECT_THROW(OpponentDetailsModel::fromJson(parse(bad)), JsonFormatError) << bad;
}

TEST(AddOpponentModel, WritesTheFormInItsOrderWithEmptyLists) {
  AddOpponentModel form;
  form.name = QStringLiteral("حسن");
  form.opponentType = QStringLiteral("شخص طبيعي");
  form.addresses = {{QStringLiteral("منزل"), QStringLiteral("الجيزة")}};
  // The form has no id, created_at or updated_at, which leaves 13 of the 16 detail keys.
  EXPECT_EQ(dump(form.toJson()),
            R"({"name":"حسن","title":"","nationalId":"","nationality":null,"passportNumber":null,"job":null,)"
            R"("company":null,"phones":[],"addresses":[{"type":"منزل","address":"الجيزة"}],)"
            R"("nationalIdFrontImage":null,"nationalIdBackImage":null,"passportImage":null,)"
            R"("opponent_type":"شخص طبيعي"})");
}

}  // namespace
}  // namespace corvel
