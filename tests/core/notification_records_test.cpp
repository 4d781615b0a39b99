/*
 * Checks how the data of a notification is read from JSON and turned into a route inside the
 * application, an office mark and an outside link. The table and link tests send JSON text through
 * dataOf, which reads it with NotificationData and hands the resulting entity to the functions
 * under test. The remaining tests read the models straight from JSON and check how loosely typed
 * flags, ids, dates and payloads are understood. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include "corvel/features/notifications/data/models/notification_model.h"
#include "corvel/features/notifications/domain/notification_targets.h"
#include "tests/support/json_test_helpers.h"

namespace corvel {
namespace {

using testing::parse;

// Goes through the real reader and not a hand-filled entity, so the table also covers how ids of
// different JSON types reach the route.
NotificationDataEntity dataOf(const char* object) { return NotificationData::fromJson(parse(object)).toEntity(); }

// One row of the table: the JSON data, the route expected from it, and whether it counts as an
// office notification. A route of nullopt means that no target may be offered.
struct TargetCase {
  const char* data;
  std::optional<const char*> route;
  bool office;
};

class NotificationTargets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(NotificationTargets, RouteAndOfficeSplit) {
  const TargetCase& c = GetParam();
  const NotificationDataEntity data = dataOf(c.data);
  const std::optional<QString> route = notificationTarget(data);
  if (c.route) {
    EXPECT_EQ(route, QString::fromUtf8(*c.route)) << c.data;
  } else {
    // The streamed part runs only when the check fails, which is when route holds a value, so the
    // dereference never meets an empty optional.
    EXPECT_FALSE(route) << c.data << " gave " << route->toStdString();
  }
  EXPECT_EQ(isOfficeNotification(data), c.office) << c.data;
}

// An id is added after # only when it is usable: job_id 12 gives cases#12, while 0 and "0" give
// plain cases. The decimal 7.0 is passed over, so opponentId 8 is used when it is there. Reminders
// open their list even with an id. Judicial and news items have a route but are not office ones,
// and an action in another letter case matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, NotificationTargets,
    ::testing::Values(TargetCase{R"({"action":"job_details","job_id":0})", "cases", true},
                      TargetCase{R"({"action":"job_details","job_id":"0"})", "cases", true},
                      TargetCase{R"({"action":"job_details","job_id":12})", "cases#12", true},
                      TargetCase{R"({"action":"case_details","caseId":9})", "cases#9", true},
                      // A text id goes into a route only as plain digits.
                      TargetCase{R"({"action":"case_details","job_id":"12@tab:x"})", "cases", true},
                      TargetCase{R"({"action":"case_details","job_id":" 12"})", "cases", true},
                      TargetCase{R"({"action":"client_details","client_id":"4#record:9"})", "clients", true},
                      TargetCase{R"({"action":"client_details","clientId":"31"})", "clients#31", true},
                      TargetCase{R"({"action":"session_details","session_id":5})", "sessions", true},
                      TargetCase{R"({"action":"session_details","sessionId":"5"})", "sessions#5", true},
                      TargetCase{R"({"action":"opponent_details","opponent_id":"7"})", "opponents#7", true},
                      TargetCase{R"({"action":"opponent_details","opponent_id":7.0})", "opponents", true},
                      TargetCase{R"({"action":"opponent_details","opponent_id":7.0,"opponentId":8})", "opponents#8", true},
                      TargetCase{R"({"action":"administrative_work_details","work_id":"3"})", "tasks#3", true},
                      TargetCase{R"({"action":"reminder_details","id":4})", "reminders", true},
                      TargetCase{R"({"action":"work_sheet"})", "worksheet", true},
                      TargetCase{R"({"action":"worksheet_prepare"})", "worksheetSetup", true},
                      TargetCase{R"({"action":"judicial_distribution"})", "judicial", false},
                      TargetCase{R"({"action":"news_details"})", "news", false},
                      TargetCase{R"({"action":"Case_Details","job_id":1})", std::nullopt, false},
                      TargetCase{R"({})", std::nullopt, false}));

// pdf_url decides alone when present: the relative /files/a.pdf gives no link, even though url
// beside it holds a good https address. Spaces around an address are trimmed, and one carrying a
// user name and password is refused.
TEST(NotificationLink, PdfFirstThenUrlOnlyHttpsWithAHost) {
  const struct {
    const char* data;
    std::optional<const char*> link;
  } cases[] = {
      {R"({"pdf_url":"/files/a.pdf","url":"https://news.example/a"})", std::nullopt},
      {R"({"url":"  https://news.example/a?x=1  "})", "https://news.example/a?x=1"},
      {R"({"pdf_url":"https://files.example/a.pdf"})", "https://files.example/a.pdf"},
      // The application opens no plain http link, so none is offered and the tile expands instead.
      {R"({"url":"http://news.example/a"})", std::nullopt},
      {R"({"url":"https://user:pw@news.example/a"})", std::nullopt},
      {R"({"url":"mailto:office@example.com"})", std::nullopt},
      {R"({"url":null})", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<QUrl> link = notificationLink(dataOf(c.data));
    if (c.link) {
      // ASSERT and not EXPECT, because the next line dereferences link.
      ASSERT_TRUE(link) << c.data;
      EXPECT_EQ(link->toString(), QString::fromUtf8(*c.link));
    } else {
      EXPECT_FALSE(link) << c.data;
    }
  }
}

TEST(NotificationModel, ReadsLenientFlagsIdsAndDates) {
  // Each entry is JSON source pasted into the object, so the inner quotes decide whether a text or
  // a number is read. Letter case and outer spaces are ignored for texts.
  for (const char* yes : {R"("Yes")", R"(" 1 ")", "1", "1.0", "true", R"("on")"}) {
    EXPECT_TRUE(NotificationModel::fromJson(parse((std::string(R"({"is_read":)") + yes + "}").c_str())).isRead) << yes;
  }
  // A number is true only when it equals 1. Being nonzero is not enough, so 2 and 0.5 both read as
  // false.
  for (const char* no : {"2", R"("no")", "null", "0.5", "[]"}) {
    EXPECT_FALSE(NotificationModel::fromJson(parse((std::string(R"({"is_read":)") + no + "}").c_str())).isRead) << no;
  }
  EXPECT_FALSE(NotificationModel::fromJson(Json::object()).isRead);

  // Fractions are cut, not rounded, so 17.9 gives 17 from a number and from a text. Numbers beyond
  // the 64-bit range stop at its ends, and a text that is no number gives 0.
  const struct {
    const char* id;
    qint64 read;
  } ids[] = {{R"("17")", 17}, {R"("17.9")", 17}, {R"(" 8 ")", 8}, {"17.9", 17}, {R"("x")", 0},
             {"1e30", std::numeric_limits<qint64>::max()}, {"-1e30", std::numeric_limits<qint64>::min()}};
  for (const auto& c : ids) {
    EXPECT_EQ(NotificationModel::fromJson(parse((std::string(R"({"id":)") + c.id + "}").c_str())).id, c.read) << c.id;
  }
  EXPECT_EQ(NotificationModel::fromJson(Json::object()).id, 0);

  const NotificationModel dated =
      NotificationModel::fromJson(parse(R"({"created_at":" 2025-03-01 10:15:00 ","updated_at":"2025-03-01T10:15:00 +02"})"));
  // A date without a T is trimmed and its inner space becomes the T, which gives the ISO form.
  EXPECT_EQ(dated.createdAt, QStringLiteral("2025-03-01T10:15:00"));
  EXPECT_EQ(dated.updatedAt, QStringLiteral("2025-03-01T10:15:00 +02")) << "a text with T is only trimmed";
  // A missing created_at is filled with a time. Its value is not fixed here, so the checks cover
  // its form: readable as ISO and without a Z.
  const NotificationModel undated = NotificationModel::fromJson(Json::object());
  EXPECT_TRUE(iso::parse(undated.createdAt).has_value()) << undated.createdAt.toStdString();
  EXPECT_FALSE(undated.createdAt.endsWith(QLatin1Char('Z')));
}

TEST(NotificationData, ReadsAnObjectOrAJsonTextOfOne) {
  const NotificationData fromObject =
      NotificationData::fromJson(parse(R"({"action":"case_details","job_id":12,"click_action":"OPEN"})"));
  // Json built from a C string is a JSON string value, not a parsed object, so this covers a
  // payload that arrives encoded as text.
  const NotificationData fromText =
      NotificationData::fromJson(Json(R"({"action":"case_details","job_id":12,"click_action":"OPEN"})"));
  for (const NotificationData& data : {fromObject, fromText}) {
    EXPECT_EQ(data.action, QStringLiteral("case_details"));
    EXPECT_EQ(data.clickAction, QStringLiteral("OPEN"));
    // Keys other than action and click_action are gathered into parameters; here that leaves
    // job_id.
    EXPECT_EQ(testing::dump(data.parameters), R"({"job_id":12})");
  }
  EXPECT_EQ(testing::dump(fromObject.toJson()), R"({"action":"case_details","parameters":{"job_id":12},"click_action":"OPEN"})");
  // A list inside a text, a broken text, a number and null all give empty data without throwing.
  for (const Json& empty : {Json("[1,2]"), Json("not json"), Json(5), Json()}) {
    const NotificationData data = NotificationData::fromJson(empty);
    EXPECT_TRUE(data.action.isEmpty());
    EXPECT_TRUE(data.parameters.empty());
    EXPECT_FALSE(data.clickAction);
  }
}

}  // namespace
}  // namespace corvel
