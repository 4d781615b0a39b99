/*
 * Pins down how loosely typed JSON values become texts, integers, object rows and local dates, and
 * how dates become day keys. Tables of input and expected result drive the parameterized tests,
 * where a missing expectation means that the reader must return nothing. Date expectations are
 * built in the process's local zone, so tests that depend on Cairo's offset or clock changes begin
 * with ASSERT_CAIRO_TIME. The last tests cover the hour that Cairo skips in spring, which reading
 * a value and choosing a time treat differently.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/readers.h"
#include "tests/desktop_workspace/cairo_time.h"

using desktop_workspace::Json;
namespace dw = desktop_workspace;

namespace {

// The input is JSON source, so a text value carries its own quotes inside the raw string: "0" is a
// number and R"("0")" a text. The integer tests give the expected number as decimal text.
struct ValueCase {
  const char* json;
  std::optional<const char*> expected;
};
// GoogleTest finds this through the argument's namespace, so it has to stay beside the type.
// Failures then show the JSON instead of raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.json; }

std::optional<QString> qs(std::optional<const char*> text) {
  if (!text) return std::nullopt;
  return QString::fromUtf8(*text);
}

class TextValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(TextValueTest, ReadsTheTrimmedTextForm) {
  EXPECT_EQ(dw::textValue(Json::parse(GetParam().json)), qs(GetParam().expected));
}

// Trimming comes before the test for null, so "  null " is absent, but the word is matched in
// lower case alone and "Null" stays a text. Numbers keep their form: 3.0 does not become 3, and
// the largest unsigned 64-bit value comes through without loss. The no-break space is trimmed like
// other blanks.
INSTANTIATE_TEST_SUITE_P(
    Values, TextValueTest,
    ::testing::Values(ValueCase{"null", std::nullopt}, ValueCase{R"("  null ")", std::nullopt},
                      ValueCase{R"("Null")", "Null"}, ValueCase{R"("   ")", std::nullopt},
                      ValueCase{R"(" 0 ")", "0"}, ValueCase{"0", "0"}, ValueCase{"3.0", "3.0"},
                      ValueCase{"-0.5", "-0.5"}, ValueCase{"false", "false"}, ValueCase{"true", "true"},
                      ValueCase{"18446744073709551615", "18446744073709551615"},
                      ValueCase{R"("\u00a0نص\t")", "نص"}));

class IntValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(IntValueTest, ReadsIntegersAndIntegerTextsOnly) {
  auto expected = GetParam().expected;
  auto actual = dw::intValue(Json::parse(GetParam().json));
  if (!expected) {
    // The streamed value is evaluated only when the check fails, and then there is a value to
    // read.
    EXPECT_FALSE(actual.has_value()) << *actual;
  } else {
    ASSERT_TRUE(actual.has_value());
    EXPECT_EQ(*actual, QByteArray(*expected).toLongLong());
  }
}

// Hex texts may carry a sign: -0x10 gives -16. The magnitude 0x8000000000000000 is 2^63, which
// fits only with the minus sign, so the same digits without it are absent. 12.0 is refused both as
// number and as text although its value is whole, and so are Arabic-Indic digits and texts with
// anything left over.
INSTANTIATE_TEST_SUITE_P(
    Values, IntValueTest,
    ::testing::Values(ValueCase{"12", "12"}, ValueCase{R"("12")", "12"}, ValueCase{R"("  42\n")", "42"},
                      ValueCase{R"("+7")", "7"}, ValueCase{R"("-7")", "-7"}, ValueCase{R"("0x1A")", "26"},
                      ValueCase{R"("0X1a")", "26"}, ValueCase{R"("-0x10")", "-16"},
                      ValueCase{"9223372036854775807", "9223372036854775807"},
                      ValueCase{"-9223372036854775808", "-9223372036854775808"},
                      ValueCase{R"("9223372036854775807")", "9223372036854775807"},
                      ValueCase{R"("-9223372036854775808")", "-9223372036854775808"},
                      ValueCase{R"("-0x8000000000000000")", "-9223372036854775808"},
                      // Past the signed range: absent, never wrapped.
                      ValueCase{"9223372036854775808", std::nullopt},
                      ValueCase{"18446744073709551615", std::nullopt},
                      ValueCase{R"("9223372036854775808")", std::nullopt},
                      ValueCase{R"("0x8000000000000000")", std::nullopt},
                      ValueCase{R"("99999999999999999999999")", std::nullopt},
                      // Not integers.
                      ValueCase{"12.0", std::nullopt}, ValueCase{R"("12.0")", std::nullopt},
                      ValueCase{"true", std::nullopt}, ValueCase{"null", std::nullopt},
                      ValueCase{R"("null")", std::nullopt}, ValueCase{R"("")", std::nullopt},
                      ValueCase{R"("0x")", std::nullopt}, ValueCase{R"("1 2")", std::nullopt},
                      ValueCase{R"("12a")", std::nullopt}, ValueCase{R"("١٢")", std::nullopt},
                      ValueCase{"[1]", std::nullopt}, ValueCase{R"({"a":1})", std::nullopt}));

TEST(Objects, KeepsObjectElementsAsIndependentCopies) {
  // Anything but an array gives an empty list, even an object that itself holds objects.
  EXPECT_TRUE(dw::objects(Json::parse(R"({"a": {"b": 1}})")).empty());
  EXPECT_TRUE(dw::objects(Json()).empty());

  // Of the six elements, the two objects are kept in their order. The nested array is not opened,
  // so the empty object inside it does not count.
  Json input = Json::parse(R"([1, {"id": 5}, null, "x", [{}], {"id": 6}])");
  auto rows = dw::objects(input);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["id"], 5);
  EXPECT_EQ(rows[1]["id"], 6);
  // Changing the source afterwards must not show in the rows already taken from it.
  input[1]["id"] = 99;
  EXPECT_EQ(rows[0]["id"], 5);
}

// The match is exact, so "Written" is no known type and comes back unchanged, and an absent type
// stays absent instead of getting a label.
TEST(WorkTypeLabel, NamesTheKnownTypesAndKeepsOthers) {
  EXPECT_EQ(dw::workTypeLabel(QStringLiteral("written")), QStringLiteral("كتابي"));
  EXPECT_EQ(dw::workTypeLabel(QStringLiteral("procedural")), QStringLiteral("إجرائي"));
  EXPECT_EQ(dw::workTypeLabel(QStringLiteral("extraction")), QStringLiteral("استخراج"));
  EXPECT_EQ(dw::workTypeLabel(QStringLiteral("Written")), QStringLiteral("Written"));
  EXPECT_EQ(dw::workTypeLabel(std::nullopt), std::nullopt);
}

// --- Dates. Expected values are local Cairo wall times (date, time), or none.

struct DateCase {
  // Plain text without JSON quotes, unlike ValueCase, because the test wraps it in a Json string
  // itself.
  const char* text;
  std::optional<QDateTime> expected;
};
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.text; }

// Uses the local zone of the process, so it names Cairo times only when the process runs in that
// zone.
QDateTime cairo(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

class DateValueTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateValueTest, ReadsTheIsoGrammar) {
  ASSERT_CAIRO_TIME();
  auto actual = dw::dateValue(Json(GetParam().text));
  // Both sides must agree on being present before either is read; the ASSERT ends the test
  // otherwise.
  ASSERT_EQ(actual.has_value(), GetParam().expected.has_value()) << (actual ? actual->toString(Qt::ISODateWithMs).toStdString() : "none");
  if (actual) {
    // The instants are compared first. Two QDateTime values with different time specs can name the
    // same instant, so the local spec needs a check of its own.
    EXPECT_EQ(actual->toMSecsSinceEpoch(), GetParam().expected->toMSecsSinceEpoch())
        << actual->toString(Qt::ISODateWithMs).toStdString();
    EXPECT_EQ(actual->timeSpec(), Qt::LocalTime);
  }
}

// Cairo is two hours ahead of UTC in early March: 10:30Z reads as 12:30, and 10:30-05 is 15:30 UTC
// and so 17:30. 24:00:00 becomes midnight of the next day. A fraction may follow a comma, where
// ,25 is 250 ms, and digits past the milliseconds are cut, so .123456 gives 123. A zone needs a
// time before it, which is why 2025-03-01Z is refused.
INSTANTIATE_TEST_SUITE_P(
    Grammar, DateValueTest,
    ::testing::Values(
        DateCase{"2025-03-01", cairo(2025, 3, 1)}, DateCase{"20250301", cairo(2025, 3, 1)},
        DateCase{" 2025-03-01 ", cairo(2025, 3, 1)},
        DateCase{"2025-03-01 10:30:00", cairo(2025, 3, 1, 10, 30)},
        DateCase{"2025-03-01T10", cairo(2025, 3, 1, 10)}, DateCase{"2025-03-01T1030", cairo(2025, 3, 1, 10, 30)},
        DateCase{"2025-03-01T10:30:15,25", cairo(2025, 3, 1, 10, 30, 15, 250)},
        DateCase{"2025-03-01T10:30:15.123456Z", cairo(2025, 3, 1, 12, 30, 15, 123)},
        DateCase{"2025-03-01T10:30:00z", cairo(2025, 3, 1, 12, 30)},
        DateCase{"2025-03-01T10:30:00+0200", cairo(2025, 3, 1, 10, 30)},
        DateCase{"2025-03-01T10:30:00 +02:00", cairo(2025, 3, 1, 10, 30)},
        DateCase{"2025-03-01T10:30:00-05", cairo(2025, 3, 1, 17, 30)},
        DateCase{"2025-03-01T24:00:00", cairo(2025, 3, 2)},
        DateCase{"+012025-03-01", cairo(12025, 3, 1)},
        // Stray letters, impossible days and times, and forms outside the grammar.
        DateCase{"2025-03-01abc", std::nullopt}, DateCase{"2025-03-01T10:30:00 UTC", std::nullopt},
        DateCase{"2025-02-30", std::nullopt}, DateCase{"2025-03-01T25:00", std::nullopt},
        DateCase{"2025-03-01t10:30", std::nullopt}, DateCase{"2025-03-01Z", std::nullopt},
        DateCase{"25-03-01", std::nullopt}, DateCase{"٢٠٢٥-٠٣-٠١", std::nullopt}, DateCase{"null", std::nullopt},
        DateCase{"", std::nullopt}));

TEST(DateValue, ReadsNonTextValuesThroughTheirTextForm) {
  // The text form of this number keeps its decimal part and is no date, while the integer reads as
  // the compact form 20250301.
  EXPECT_FALSE(dw::dateValue(Json(20250301.0)).has_value());
  EXPECT_EQ(dw::dateValue(Json(20250301)), cairo(2025, 3, 1));
  EXPECT_FALSE(dw::dateValue(Json()).has_value());
}

// A UTC evening already belongs to the next day in Cairo; the key must name the local day.
TEST(DateKey, NamesTheLocalCalendarDay) {
  ASSERT_CAIRO_TIME();
  EXPECT_EQ(dw::dateKey(QDate(2025, 1, 5)), QStringLiteral("2025-01-05"));
  // 22:30 UTC is 00:30 on 7 March in Cairo. The June value below needs the summer offset of three
  // hours: with two it would be 23:30 and still 30 June.
  EXPECT_EQ(dw::dateKey(*dw::dateValue(Json("2025-03-06T22:30:00Z"))), QStringLiteral("2025-03-07"));
  EXPECT_EQ(dw::dateKey(*dw::dateValue(Json("2025-06-30T21:30:00Z"))), QStringLiteral("2025-07-01"));
  // Also for a UTC value made elsewhere, not read by the grammar.
  EXPECT_EQ(dw::dateKey(QDateTime(QDate(2025, 3, 6), QTime(22, 30), Qt::UTC)), QStringLiteral("2025-03-07"));
  EXPECT_EQ(dw::dateKey(QDateTime(QDate(2025, 3, 6), QTime(23, 59))), QStringLiteral("2025-03-06"));
  // The year is written without sign or padding, so +012025 becomes 12025 and year 0 a single 0,
  // while month and day keep two digits.
  EXPECT_EQ(dw::dateKey(*dw::dateValue(Json("+012025-11-09"))), QStringLiteral("12025-11-09"));
  EXPECT_EQ(dw::dateKey(*dw::dateValue(Json("0000-01-01"))), QStringLiteral("0-01-01"));
}

// Cairo's clocks jump from 00:00 to 01:00 on the last Friday of April (25 April 2025).
TEST(DaylightSaving, MidnightThatDoesNotExistStillReadsAsThatDay) {
  ASSERT_CAIRO_TIME();
  auto plain = dw::dateValue(Json("2025-04-25"));
  ASSERT_TRUE(plain.has_value());
  EXPECT_TRUE(plain->isValid());
  EXPECT_EQ(plain->date(), QDate(2025, 4, 25));
  EXPECT_EQ(plain->time(), QTime(1, 0));
  EXPECT_EQ(dw::dateKey(*plain), QStringLiteral("2025-04-25"));

  // A time inside the skipped hour moves forward by the hour.
  auto inGap = dw::dateValue(Json("2025-04-25T00:30:00"));
  ASSERT_TRUE(inGap.has_value());
  EXPECT_TRUE(inGap->isValid());
  EXPECT_EQ(inGap->time(), QTime(1, 30));
  // 00:30 is counted with the offset before the jump, two hours, which gives 22:30 UTC on the
  // 24th. With three hours after the jump the same instant shows as 01:30.
  EXPECT_EQ(inGap->toUTC(), QDateTime(QDate(2025, 4, 24), QTime(22, 30), Qt::UTC));

  // Around the jump nothing moves.
  EXPECT_EQ(dw::dateValue(Json("2025-04-24T23:59:00"))->time(), QTime(23, 59));
  EXPECT_EQ(dw::dateValue(Json("2025-04-25T01:00:00"))->time(), QTime(1, 0));
  EXPECT_EQ(dw::localDateTime(QDate(2025, 4, 25), QTime(0, 0)).time(), QTime(1, 0));
}

// A time the user picks inside the skipped hour is kept as the first moment after the jump.
TEST(DaylightSaving, AChosenTimeInTheSkippedHourBecomesTheJump) {
  ASSERT_CAIRO_TIME();
  // Unlike dateValue, which moves 00:30 on to 01:30, a chosen time is not shifted by the length of
  // the gap: 00:00, 00:30 and 00:59:59 all end at 01:00.
  for (const QTime& skipped : {QTime(0, 0), QTime(0, 30), QTime(0, 59, 59)}) {
    const QDateTime moment = dw::firstValidLocalMoment(QDate(2025, 4, 25), skipped);
    ASSERT_TRUE(moment.isValid()) << skipped.toString().toStdString();
    EXPECT_EQ(moment.date(), QDate(2025, 4, 25));
    EXPECT_EQ(moment.time(), QTime(1, 0)) << skipped.toString().toStdString();
  }
  EXPECT_EQ(dw::firstValidLocalMoment(QDate(2025, 4, 25), QTime(1, 30)).time(), QTime(1, 30));
  EXPECT_EQ(dw::firstValidLocalMoment(QDate(2025, 4, 24), QTime(23, 59)).time(), QTime(23, 59));
  // The autumn hour that comes twice is a valid time as it stands.
  EXPECT_EQ(dw::firstValidLocalMoment(QDate(2025, 10, 30), QTime(23, 30)).time(), QTime(23, 30));
  // An invalid date gives an invalid moment, so callers can test the result instead of the input.
  EXPECT_FALSE(dw::firstValidLocalMoment(QDate(), QTime(1, 0)).isValid());
}

}  // namespace
