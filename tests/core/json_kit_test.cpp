/*
 * Pins down how JSON values and times are read and written. Tolerant readers give a default or an
 * empty optional for what they cannot use, while strict ones throw JsonFormatError on a wrong
 * type. The cases go for the awkward inputs: null against missing, reals that look whole, numbers
 * past 64 bits, deep nesting. Round-trip tests also write a value out and read it again, because a
 * change there would alter stored data. The tests share no state.
 */
#include <gtest/gtest.h>

#include <limits>

#include "corvel/core/utils/json_kit.h"

using corvel::Json;
namespace json = corvel::json;
namespace iso = corvel::iso;

struct TextFormCase {
  const char* jsonText;
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and shows a failing case by its JSON; without
// it the struct would be printed as raw bytes.
void PrintTo(const TextFormCase& c, std::ostream* os) { *os << c.jsonText; }

class TextFormTest : public ::testing::TestWithParam<TextFormCase> {};

TEST_P(TextFormTest, PrintsValuesTheWayTheServerCodeDoes) {
  Json value = Json::parse(GetParam().jsonText);
  EXPECT_EQ(json::textForm(value), QString::fromUtf8(GetParam().expected));
}

// A real keeps its point, so 1500.0 and 1500 stay apart. Strings lose their quotes even inside
// lists and objects, and b stays ahead of a because keys keep the order they were written in.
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
  // Null and a missing key both give an empty optional, while a value of another type throws, so a
  // caller can tell absent from malformed.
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
  // A whole real passes as an integer, but 7.5 does not: nothing is rounded.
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
  // 60 ms must be padded to .060, since .60 would read back as 600 ms.
  EXPECT_EQ(text, QStringLiteral("2026-01-02T03:04:05.060"));
  EXPECT_EQ(iso::parse(text), t);
}

TEST(IsoTime, ReadsServerVariantsAndRefusesGarbage) {
  EXPECT_EQ(iso::parse(QStringLiteral("2025-03-01"))->date(), QDate(2025, 3, 1));
  EXPECT_EQ(iso::parse(QStringLiteral("2025-03-01 10:30:00"))->time(), QTime(10, 30));
  EXPECT_EQ(iso::parse(QStringLiteral("2025-03-01T10:30:00.123456"))->time(), QTime(10, 30, 0, 123));
  auto utc = iso::parse(QStringLiteral("2025-03-01T10:30:00Z"));
  ASSERT_TRUE(utc.has_value());
  // Compared in UTC so that the result does not depend on the time zone of the machine running the
  // test.
  EXPECT_EQ(utc->toUTC(), QDateTime(QDate(2025, 3, 1), QTime(10, 30), Qt::UTC));
  EXPECT_FALSE(iso::parse(QStringLiteral("")).has_value());
  EXPECT_FALSE(iso::parse(QStringLiteral("yesterday")).has_value());
  // 30 February has the right form but is no calendar day, so form alone is not enough.
  EXPECT_FALSE(iso::parse(QStringLiteral("2025-02-30")).has_value());
}

// --- The shared reading rules of the models.

struct RuleCase {
  const char* jsonValue;  // nullptr: the key is missing
  bool flag;
  bool canOpen;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << (c.jsonValue ? c.jsonValue : "<missing>"); }

class FlagRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(FlagRules, PermissionFlagTakesOnePointZeroOpenRuleDoesNot) {
  const RuleCase& c = GetParam();
  std::optional<Json> value;
  if (c.jsonValue) value = Json::parse(c.jsonValue);
  // A null pointer stands for a missing key, a pointer to JSON null for a key that is present.
  // value owns the parsed JSON and must outlive the pointer.
  const Json* pointer = value ? &*value : nullptr;
  EXPECT_EQ(json::flag(pointer), c.flag);
  EXPECT_EQ(json::canOpen(pointer), c.canOpen);
}

// The two rules differ in three rows: missing and null give no permission yet count as open, and
// the real 1.0 gives permission yet does not open. In the other rows they agree. The last value is
// the largest unsigned 64-bit number, which must not wrap to -1 or pass as true.
INSTANTIATE_TEST_SUITE_P(
    Values, FlagRules,
    ::testing::Values(RuleCase{nullptr, false, true}, RuleCase{"null", false, true}, RuleCase{"true", true, true},
                      RuleCase{"false", false, false}, RuleCase{"1", true, true}, RuleCase{"1.0", true, false},
                      RuleCase{"2", false, false}, RuleCase{"0", false, false}, RuleCase{"-1", false, false},
                      RuleCase{"\"True\"", true, true}, RuleCase{"\"TRUE\"", true, true}, RuleCase{"\"1\"", true, true},
                      RuleCase{"\"yes\"", false, false}, RuleCase{"\"2\"", false, false}, RuleCase{"[1]", false, false},
                      RuleCase{"{}", false, false}, RuleCase{"18446744073709551615", false, false}));

TEST(JsonKit, OpenMarkOfTasksAndReportsTreatsNullAsClosed) {
  const Json obj = Json::parse(R"({"n": null, "t": "true", "T": "TRUE", "one": 1, "f": 1.0})");
  EXPECT_TRUE(json::openMark(obj, "missing"));
  // Null closes here, whereas canOpen treats it as open; a missing key opens under both. TRUE in
  // capitals is refused too, though canOpen takes it.
  EXPECT_FALSE(json::openMark(obj, "n"));
  EXPECT_TRUE(json::openMark(obj, "t"));
  EXPECT_FALSE(json::openMark(obj, "T"));
  EXPECT_TRUE(json::openMark(obj, "one"));
  EXPECT_FALSE(json::openMark(obj, "f"));
}

TEST(JsonKit, IdOrParseAndDecimalTexts) {
  auto id = [](const char* text) {
    const Json v = Json::parse(text);
    return json::idOrParse(&v);
  };
  // Zero is the answer for whatever cannot be read, so it cannot be told from an id that really is
  // 0.
  EXPECT_EQ(json::idOrParse(nullptr), 0);
  EXPECT_EQ(id("17"), 17);
  EXPECT_EQ(id("\"17\""), 17);
  // Text is trimmed and may carry a sign, but the rest must be decimal digits: x17 and 0x1F give
  // 0. The real 17.0 gives 0 as well, although toInt takes whole reals.
  EXPECT_EQ(id("\" -4 \""), -4);
  EXPECT_EQ(id("\"x17\""), 0);
  EXPECT_EQ(id("17.0"), 0);
  EXPECT_EQ(id("\"0x1F\""), 0);
  EXPECT_EQ(id("18446744073709551615"), 0);
  EXPECT_EQ(id("\"99999999999999999999\""), 0);
  EXPECT_FALSE(json::parseDecimal(QStringLiteral("+")).has_value());
  EXPECT_FALSE(json::parseDecimal(QStringLiteral("1e3")).has_value());
}

TEST(JsonKit, NumbersOutsideTheSignedRangeNeverWrap) {
  const Json obj = Json::parse(
      R"({"big": 18446744073709551615, "max": 9223372036854775807, "huge": 1e300, "neg": -1e300, "r": 7.9, "t": "7"})");
  // Strict integers refuse what would wrap into another number.
  EXPECT_THROW(json::strictInt(obj, "big"), corvel::JsonFormatError);
  EXPECT_EQ(json::strictInt(obj, "max"), std::numeric_limits<qint64>::max());
  // Reals beyond the range are not integers.
  EXPECT_FALSE(json::toInt(obj["huge"]).has_value());
  EXPECT_FALSE(json::toInt(obj["big"]).has_value());
  // "Number to integer" truncates and saturates.
  EXPECT_EQ(json::numberToInt(obj, {"huge"}), std::numeric_limits<qint64>::max());
  EXPECT_EQ(json::numberToInt(obj, {"neg"}), std::numeric_limits<qint64>::min());
  EXPECT_EQ(json::numberToInt(obj, {"big"}), std::numeric_limits<qint64>::max());
  EXPECT_EQ(json::numberToInt(obj, {"missing", "r"}), 7);
  EXPECT_FALSE(json::numberToInt(obj, {"missing"}).has_value());
  EXPECT_THROW(json::numberToInt(obj, {"t"}), corvel::JsonFormatError);
}

// An id that a double cannot hold survives a read and a write-back: up to the 64-bit range as the
// integer it is, beyond it as its digits.
TEST(JsonKit, ParseKeepsEveryWholeNumberExactly) {
  // 9007199254740993 is 2^53 + 1, the first whole number that a double cannot hold. The values
  // wide, unsigned, negative and the one in ids lie outside the signed 64-bit range, where the
  // digits are kept as a string.
  const auto read = json::parse(QByteArray(
      R"({"circuit": 9007199254740993, "wide": 18446744073709551617, "unsigned": 18446744073709551615,)"
      R"( "negative": -9223372036854775809, "ids": [123456789012345678901234], "real": 9007199254740993.0, "e": 1e3})"));
  ASSERT_TRUE(read);
  const Json& value = *read;
  EXPECT_EQ(json::toInt(value["circuit"]), 9007199254740993LL);
  EXPECT_EQ(json::idOrParse(&value["circuit"]), 9007199254740993LL);
  EXPECT_EQ(json::textForm(value["circuit"]), QStringLiteral("9007199254740993"));
  EXPECT_EQ(json::text(value, {"wide"}), QStringLiteral("18446744073709551617"));
  EXPECT_EQ(json::text(value, {"unsigned"}), QStringLiteral("18446744073709551615"));
  EXPECT_EQ(json::text(value, {"negative"}), QStringLiteral("-9223372036854775809"));
  EXPECT_EQ(json::textForm(value["ids"][0]), QStringLiteral("123456789012345678901234"));
  // A point or an exponent makes a number real even when it is whole, so exactness is not promised
  // for it: 9007199254740993.0 ends in 992 in the dump below.
  EXPECT_TRUE(value["real"].is_number_float());
  EXPECT_TRUE(value["e"].is_number_float());
  // Digits kept as strings are written with quotes. They stay strings on the next read, which is
  // why a second round changes nothing.
  EXPECT_EQ(json::dump(value).toStdString(),
            R"({"circuit":9007199254740993,"wide":"18446744073709551617","unsigned":"18446744073709551615",)"
            R"("negative":"-9223372036854775809","ids":["123456789012345678901234"],"real":9.007199254740992e+15,"e":1000.0})");
  // Back through the text it was written as, nothing changes again.
  EXPECT_EQ(json::parse(json::dump(value)), value);
}

TEST(JsonKit, SafeListTakesListsAndObjectValuesInOrder) {
  const Json obj = Json::parse(R"({"l": [1, 2], "o": {"9": "a", "3": "b"}, "s": "x", "n": null})");
  EXPECT_EQ(json::dump(json::safeList(json::find(obj, "l"))), QStringLiteral("[1,2]"));
  // Only the values are kept, in the order written: key 9 comes before key 3, with no sorting.
  EXPECT_EQ(json::dump(json::safeList(json::find(obj, "o"))), QStringLiteral(R"(["a","b"])"));
  // Text, null and a missing key all yield an empty list, so a caller can loop over the result
  // without checking first.
  EXPECT_EQ(json::dump(json::safeList(json::find(obj, "s"))), QStringLiteral("[]"));
  EXPECT_EQ(json::dump(json::safeList(json::find(obj, "n"))), QStringLiteral("[]"));
  EXPECT_EQ(json::dump(json::safeList(nullptr)), QStringLiteral("[]"));
}

TEST(JsonKit, ParseRefusesNestingBeyondTheBoundLikeNonJson) {
  auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
  // The bound is inclusive: kMaxDepth levels parse and one more does not.
  EXPECT_TRUE(json::parse(nested(json::kMaxDepth)).has_value());
  EXPECT_FALSE(json::parse(nested(json::kMaxDepth + 1)).has_value());
  EXPECT_FALSE(json::parse(nested(100000)).has_value());
  // Brackets inside strings are text, not nesting.
  const QByteArray inString = "[\"" + QByteArray(100000, '[') + "\\\"\"]";
  EXPECT_TRUE(json::parse(inString).has_value());
  // 1e400 does not fit a double; it is refused rather than read as infinity.
  EXPECT_FALSE(json::parse(QByteArray("{\"a\": 1e400}")).has_value());
}

TEST(IsoTime, ZoneKeepingReadsHoldUtcAndWriteItBackWithZ) {
  auto zoned = iso::parseKeepingZone(QStringLiteral("2024-03-01T10:15:00+02:00"));
  ASSERT_TRUE(zoned.has_value());
  EXPECT_EQ(zoned->timeSpec(), Qt::UTC);
  // 10:15 at +02:00 is 08:15 in UTC. The instant is kept, the offset it was written with is not.
  EXPECT_EQ(iso::write(*zoned), QStringLiteral("2024-03-01T08:15:00.000Z"));
  auto local = iso::parseKeepingZone(QStringLiteral("2024-03-01 10:15:00"));
  ASSERT_TRUE(local.has_value());
  EXPECT_EQ(local->timeSpec(), Qt::LocalTime);
  EXPECT_EQ(iso::write(*local), QStringLiteral("2024-03-01T10:15:00.000"));
  EXPECT_FALSE(iso::parseKeepingZone(QStringLiteral("2024-02-30T10:00:00Z")).has_value());
}

TEST(IsoTime, YearsBeforeTheCommonEraAndBeyond9999ReadBackAsWritten) {
  for (const char* text : {"-2001-11-01T10:15:00.000Z", "0000-01-01T00:00:00.000Z", "+010000-01-01T00:00:00.000Z",
                           "-000001-06-30T12:00:00.000Z"}) {
    auto read = iso::parseKeepingZone(QString::fromLatin1(text));
    ASSERT_TRUE(read.has_value()) << text;
    // Compared as date-times and not as text, since a year may be written in another form than it
    // was read in.
    EXPECT_EQ(iso::parseKeepingZone(iso::write(*read)), read) << text;
    EXPECT_EQ(iso::parse(iso::local(*read)), read->toLocalTime()) << text;
  }
  // The four-digit year -2001 is accepted on reading but written with six digits, as -002001.
  EXPECT_EQ(iso::write(*iso::parseKeepingZone(QStringLiteral("-2001-11-01T10:15:00Z"))),
            QStringLiteral("-002001-11-01T10:15:00.000Z"));
}
