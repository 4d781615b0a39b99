#include <gtest/gtest.h>

#include "corvel/core/utils/json_kit.h"

using corvel::Json;
namespace json = corvel::json;
namespace iso = corvel::iso;

struct TextFormCase {
  const char* jsonText;
  const char* expected;
};

void PrintTo(const TextFormCase& c, std::ostream* os) { *os << c.jsonText; }

class TextFormTest : public ::testing::TestWithParam<TextFormCase> {};

TEST_P(TextFormTest, PrintsValuesTheWayTheServerCodeDoes) {
  Json value = Json::parse(GetParam().jsonText);
  EXPECT_EQ(json::textForm(value), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Values, TextFormTest,
                         ::testing::Values(TextFormCase{"1500.0", "1500.0"}, TextFormCase{"1500", "1500"},
                                           TextFormCase{"0.1", "0.1"}, TextFormCase{"-2.5", "-2.5"},
                                           TextFormCase{"1e21", "1e+21"}, TextFormCase{"1.5e-7", "1.5e-7"},
                                           TextFormCase{"123456.789", "123456.789"},
                                           TextFormCase{"true", "true"}, TextFormCase{"null", "null"},
                                           TextFormCase{"\"نص\"", "نص"}, TextFormCase{"[1, \"a\"]", "[1, a]"},
                                           TextFormCase{"{\"b\": 1, \"a\": 2.0}", "{b: 1, a: 2.0}"}));

TEST(JsonKit, KeepsKeyOrderAndTellsIntegersFromReals) {
  Json value = Json::parse(R"({"z": 1, "a": 1.0})");
  EXPECT_EQ(json::dump(value), QStringLiteral(R"({"z":1,"a":1.0})"));
  EXPECT_TRUE(value["z"].is_number_integer());
  EXPECT_TRUE(value["a"].is_number_float());
}

TEST(JsonKit, TolerantTextTakesFirstPresentKeyInItsTextForm) {
  Json obj = Json::parse(R"({"a": null, "b": 12.0, "c": "x"})");
  EXPECT_EQ(json::text(obj, {"a", "b", "c"}), QStringLiteral("12.0"));
  EXPECT_EQ(json::text(obj, {"missing"}, QStringLiteral("-")), QStringLiteral("-"));
  EXPECT_FALSE(json::optText(obj, {"a"}).has_value());
}

TEST(JsonKit, StrictReadersRefuseOtherTypes) {
  Json obj = Json::parse(R"({"t": "x", "n": 5, "r": 5.5, "b": true, "nil": null, "d": "2025-03-01T10:00:00"})");
  EXPECT_EQ(json::strictText(obj, "t"), QStringLiteral("x"));
  EXPECT_EQ(json::strictInt(obj, "n"), 5);
  EXPECT_FALSE(json::strictInt(obj, "nil").has_value());
  EXPECT_FALSE(json::strictText(obj, "missing").has_value());
  EXPECT_THROW(json::strictText(obj, "n"), corvel::JsonFormatError);
  EXPECT_THROW(json::strictInt(obj, "r"), corvel::JsonFormatError);
  EXPECT_THROW(json::strictInt(obj, "t"), corvel::JsonFormatError);
  EXPECT_THROW(json::strictBool(obj, "n"), corvel::JsonFormatError);
  EXPECT_THROW(json::strictDate(obj, "t"), corvel::JsonFormatError);
  EXPECT_EQ(json::strictDate(obj, "d")->date(), QDate(2025, 3, 1));
}

TEST(JsonKit, TolerantNumbersAndFlags) {
  EXPECT_EQ(json::toInt(Json("42")), 42);
  EXPECT_EQ(json::toInt(Json(7.0)), 7);
  EXPECT_FALSE(json::toInt(Json(7.5)).has_value());
  EXPECT_FALSE(json::toInt(Json("x")).has_value());
  EXPECT_EQ(json::toBool(Json(1)), true);
  EXPECT_EQ(json::toBool(Json("false")), false);
  EXPECT_FALSE(json::toBool(Json(2)).has_value());
}

TEST(IsoTime, WritesLocalTimeWithoutZoneAndReadsItBack) {
  QDateTime t(QDate(2026, 1, 2), QTime(3, 4, 5, 60));
  QString text = iso::local(t);
  EXPECT_EQ(text, QStringLiteral("2026-01-02T03:04:05.060"));
  EXPECT_EQ(iso::parse(text), t);
}

TEST(IsoTime, ReadsServerVariantsAndRefusesGarbage) {
  EXPECT_EQ(iso::parse(QStringLiteral("2025-03-01"))->date(), QDate(2025, 3, 1));
  EXPECT_EQ(iso::parse(QStringLiteral("2025-03-01 10:30:00"))->time(), QTime(10, 30));
  EXPECT_EQ(iso::parse(QStringLiteral("2025-03-01T10:30:00.123456"))->time(), QTime(10, 30, 0, 123));
  auto utc = iso::parse(QStringLiteral("2025-03-01T10:30:00Z"));
  ASSERT_TRUE(utc.has_value());
  EXPECT_EQ(utc->toUTC(), QDateTime(QDate(2025, 3, 1), QTime(10, 30), Qt::UTC));
  EXPECT_FALSE(iso::parse(QStringLiteral("")).has_value());
  EXPECT_FALSE(iso::parse(QStringLiteral("yesterday")).has_value());
  EXPECT_FALSE(iso::parse(QStringLiteral("2025-02-30")).has_value());
}
