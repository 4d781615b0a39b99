/*
 * Takes the notification settings from JSON parsing and time labels up to a cubit that talks HTTP
 * to a small in-process server. A change made through a loaded cubit is published at once, sent as
 * a PUT, and then confirmed by the answer or undone with a message. The fixture records the
 * published states and the server records the request bodies, so a test can compare what was shown
 * with what was sent. Delays and refusals go by PUT number and have to be set before that PUT
 * arrives.
 */
#include <gtest/gtest.h>

#include "corvel/features/notification_settings/domain/agenda_time_slots.h"
#include "corvel/features/notification_settings/presentation/cubit/notification_settings_cubit.h"
#include "tests/network/network_fixture.h"
#include "tests/support/json_test_helpers.h"

namespace corvel::testing {
namespace {

// The master switch is on, cases and news are off and sessions is on, so enabling everything from
// here takes two category changes.
Json settingsData() {
  return Json{{"enabled", true},
              {"categories", Json::array({Json{{"key", "cases"}, {"label", "القضايا"}, {"enabled", false}},
                                          Json{{"key", "sessions"}, {"label", "الجلسات"}, {"enabled", true}},
                                          Json{{"key", "news"}, {"label", "الأخبار"}, {"enabled", false}}})},
              {"agenda", Json{{"time", "21:00"}, {"day", "tomorrow"}}}};
}

// The server in miniature: it applies each PUT to its settings and answers with them, each
// answer held back by its delay; a PUT given a status is refused with it.
class SettingsServer {
 public:
  // The handler keeps a pointer to this object, so the object must stay at one address while the
  // server can still call it.
  explicit SettingsServer(TestServer& server) {
    server.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (request.path != QLatin1String("/api/notification-settings")) return std::nullopt;
      if (request.method == QLatin1String("GET")) return CannedAnswer::json(200, Json{{"status", true}, {"data", data}});
      // Counted before the lookups, so delays and refusals are keyed from 1. A PUT without a delay
      // entry gets QHash's default, 0.
      const int n = ++puts;
      bodies.push_back(dump(request.json()));
      // A refused PUT is already in bodies but leaves data untouched, so later answers still carry
      // the settings from before it.
      if (refusals.contains(n)) return CannedAnswer::json(refusals.value(n), Json{{"message", "رفض الخادم"}}, delays.value(n));
      const Json body = request.json();
      if (body.contains("enabled")) data["enabled"] = body["enabled"];
      if (body.contains("agenda_time")) data["agenda"]["time"] = body["agenda_time"];
      if (body.contains("agenda_day")) data["agenda"]["day"] = body["agenda_day"];
      if (body.contains("categories")) {
        // Naming a category turns it on whatever value the body gives it; this server has no way
        // to turn one off.
        for (Json& category : data["categories"])
          if (body["categories"].contains(category["key"].get<std::string>())) category["enabled"] = true;
      }
      return CannedAnswer::json(200, Json{{"success", true}, {"data", data}}, delays.value(n));
    };
  }
  Json data = settingsData();
  int puts = 0;
  QStringList bodiesText() const {
    QStringList out;
    for (const std::string& b : bodies) out << QString::fromStdString(b);
    return out;
  }
  std::vector<std::string> bodies;
  QHash<int, int> delays;
  QHash<int, int> refusals;
};

class NotificationSettingsTest : public NetworkTest {
 protected:
  // The base comes first because it clears the session memory and swaps in the vault, which would
  // drop an earlier sign-in.
  void SetUp() override {
    NetworkTest::SetUp();
    signIn(QStringLiteral("settings-token"));
  }
  std::unique_ptr<NotificationSettingsCubit> loadedCubit() {
    auto cubit = std::make_unique<NotificationSettingsCubit>(
        std::make_shared<NotificationSettingsUseCases>(std::make_shared<NotificationSettingsRepository>()));
    runSync(cubit->load());
    EXPECT_TRUE(loaded(*cubit));
    return cubit;
  }
  // Null in any other state. The pointer reaches into the cubit's current state, so fetch it again
  // after a call that may publish a new one.
  static const NotificationSettingsLoaded* loaded(const NotificationSettingsCubit& cubit) {
    return std::get_if<NotificationSettingsLoaded>(&cubit.state());
  }
  // Every state the holder publishes, as the model's switch, time and day and the message.
  QStringList record(NotificationSettingsCubit& cubit) {
    // The cubit is also the context object, so the connection ends with it and the captured
    // reference is not used afterwards. The list returned below is a copy that misses later
    // changes; tests read shown_ instead.
    QObject::connect(&cubit, &StateHolder::stateChanged, &cubit, [this, &cubit] {
      if (const auto* shown = loaded(cubit)) {
        shown_ << QStringLiteral("%1 %2 %3%4")
                      .arg(shown->model.enabled ? "on" : "off", shown->model.agenda.time, shown->model.agenda.day,
                           shown->message ? QStringLiteral(" | ") + *shown->message : QString());
      }
    });
    return shown_;
  }

  SettingsServer settings_{server_};
  QStringList shown_;
};

TEST(NotificationSettingsModel, ReadsWithItsFallbacks) {
  const NotificationSettingsModel plain = NotificationSettingsModel::fromJson(parse(R"({"agenda":"9"})"));
  EXPECT_TRUE(plain.enabled);
  EXPECT_EQ(plain.agenda.time, QStringLiteral("21:00"));
  EXPECT_EQ(plain.agenda.day, QStringLiteral("tomorrow"));
  // Of the five entries two survive: the empty key, the missing key and the bare 3 are dropped.
  const NotificationSettingsModel read = NotificationSettingsModel::fromJson(
      parse(R"({"enabled":false,"categories":[{"key":"a","enabled":0},{"key":""},{"label":"x"},3,{"key":"b","enabled":false}],
              "agenda":{"time":"07:30"}})"));
  EXPECT_FALSE(read.enabled);
  ASSERT_EQ(read.categories.size(), 2);
  EXPECT_TRUE(read.categories[0].enabled) << "only the boolean false turns a switch off";
  EXPECT_FALSE(read.categories[1].enabled);
  EXPECT_EQ(read.agenda.time, QStringLiteral("07:30"));
  EXPECT_EQ(read.agenda.day, QStringLiteral("tomorrow"));
  EXPECT_FALSE(NotificationSettingsCubit::allEnabled(read));
  EXPECT_TRUE(NotificationSettingsCubit::allEnabled(read.copyWith(true, std::nullopt, std::nullopt).withCategory("b")));
  EXPECT_TRUE(NotificationSettingsCubit::allEnabled(NotificationSettingsModel()));
}

TEST(AgendaTimes, SlotsLabelsAndQuarterHours) {
  // A day has 48 half-hour slots; 21:15 falls between two of them and is inserted in order, making
  // 49.
  const QStringList quarter = agendaTimeSlots(QStringLiteral("21:15"));
  ASSERT_EQ(quarter.size(), 49);
  EXPECT_EQ(quarter.mid(quarter.indexOf(QStringLiteral("21:00")), 3),
            (QStringList{QStringLiteral("21:00"), QStringLiteral("21:15"), QStringLiteral("21:30")}));
  // None of these adds a slot: 21:10 is off the quarter hour, 9:00 lacks its leading zero, and
  // 21:00 is already in the list.
  for (const char* other : {"21:10", "9:00", "21:00"}) {
    const QStringList half = agendaTimeSlots(QString::fromLatin1(other));
    EXPECT_EQ(half.size(), 48) << other;
    EXPECT_EQ(half.front(), QStringLiteral("00:00"));
    EXPECT_EQ(half.back(), QStringLiteral("23:30"));
    EXPECT_FALSE(half.contains(QStringLiteral("21:10")));
  }
  // Hours go to the 12-hour clock, so 00:30 becomes 12:30 in the morning. Digits are not padded
  // (7:5 stays 7:5), and text that is no time of day, such as 24:00 or 1:2:3, comes back
  // unchanged.
  const struct {
    const char* time;
    const char* label;
  } labels[] = {{"21:00", "9:00 م"}, {"00:30", "12:30 ص"}, {"12:15", "12:15 م"}, {"7:5", "7:5 ص"},
                {"24:00", "24:00"},  {"abc", "abc"},      {"1:2:3", "1:2:3"}};
  for (const auto& c : labels) EXPECT_EQ(agendaTimeLabel(QString::fromUtf8(c.time)), QString::fromUtf8(c.label)) << c.time;
  EXPECT_EQ(agendaDayLabel(QStringLiteral("today")), QStringLiteral("شغل النهاردة"));
  EXPECT_EQ(agendaDayLabel(QStringLiteral("x")), QStringLiteral("شغل بكرا"));
  EXPECT_TRUE(isQuarterHour(QStringLiteral("23:45")));
  for (const char* no : {"24:00", "9:00", "21:10", " 21:00"}) EXPECT_FALSE(isQuarterHour(QString::fromLatin1(no))) << no;
}

TEST_F(NotificationSettingsTest, SavesGoOneAtATimeAndAFailurePutsBackTheConfirmedSettings) {
  auto cubit = loadedCubit();
  record(*cubit);
  settings_.delays = {{1, 200}, {2, 50}};
  settings_.refusals = {{1, 500}};
  auto first = launch(cubit->setEnabled(false));
  auto second = launch(cubit->setAgendaDay(QStringLiteral("today")));
  EXPECT_EQ(shown_, (QStringList{"off 21:00 tomorrow", "off 21:00 today"})) << "both changes show at once";
  waitUntil([&] { return settings_.puts == 1; });
  // These 120 ms end before the first answer's delay of 200, so a second PUT sent without waiting
  // would be counted by now.
  QTest::qWait(120);
  EXPECT_EQ(settings_.puts, 1) << "the second waits for the first's answer";
  waitUntil([&] { return first->done; });
  // The rollback also takes away the day change, which is still unconfirmed: the display returns
  // to tomorrow, not today.
  EXPECT_EQ(shown_.last(), QStringLiteral("on 21:00 tomorrow | رفض الخادم")) << "the settings confirmed before it";
  EXPECT_FALSE(second->done);
  waitUntil([&] { return second->done; });
  EXPECT_EQ(settings_.bodiesText(), (QStringList{R"({"enabled":false})", R"({"agenda_day":"today"})"}));
  // The accepted answer carries the server's settings: the switch is still on because its PUT was
  // refused, and the day is now today.
  EXPECT_EQ(shown_.last(), QStringLiteral("on 21:00 today"));
}

TEST_F(NotificationSettingsTest, QuickChangesShowAtOnceAndOnlyTheLastAnswer) {
  auto cubit = loadedCubit();
  record(*cubit);
  settings_.delays = {{1, 60}, {2, 60}, {3, 60}};
  std::vector<std::shared_ptr<detail::Outcome<void>>> saves;
  for (const char* time : {"07:00", "07:30", "08:00"}) saves.push_back(launch(cubit->setAgendaTime(QString::fromLatin1(time))));
  waitUntil([&] { return saves.back()->done; });
  // Three immediate states and one for the last answer. The answers to 07:00 and 07:30 publish
  // nothing, as they would pull the display back from 08:00.
  EXPECT_EQ(shown_, (QStringList{"on 07:00 tomorrow", "on 07:30 tomorrow", "on 08:00 tomorrow", "on 08:00 tomorrow"}));
  EXPECT_EQ(settings_.bodiesText(),
            (QStringList{R"({"agenda_time":"07:00"})", R"({"agenda_time":"07:30"})", R"({"agenda_time":"08:00"})"}));
}

TEST_F(NotificationSettingsTest, EnableAllSendsOneRequestPerDisabledCategoryAndNoneForAnEnabledSwitch) {
  auto cubit = loadedCubit();
  runSync(cubit->enableAll());
  EXPECT_EQ(settings_.bodiesText(), (QStringList{R"({"categories":{"cases":true}})", R"({"categories":{"news":true}})"}));
  EXPECT_TRUE(NotificationSettingsCubit::allEnabled(loaded(*cubit)->model));

  settings_.bodies.clear();
  runSync(cubit->setEnabled(false));
  runSync(cubit->enableAll());
  // The categories are all on by now, so enableAll has just the master switch left to send.
  EXPECT_EQ(settings_.bodiesText(), (QStringList{R"({"enabled":false})", R"({"enabled":true})"}));
}

TEST_F(NotificationSettingsTest, LoadShowsTheSavedCopyAndFailsOnlyWithNothingToShow) {
  // The databases are fresh, so no saved copy can stand in for the failed connection and the load
  // ends in an error.
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  auto offline = std::make_unique<NotificationSettingsCubit>(
      std::make_shared<NotificationSettingsUseCases>(std::make_shared<NotificationSettingsRepository>()));
  runSync(offline->load());
  const auto* error = std::get_if<NotificationSettingsError>(&offline->state());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->message, QStringLiteral("لا يوجد اتصال بالإنترنت"));

  pointAt(server_.baseUrl() + QStringLiteral("/api"));
  runSync(offline->load());
  ASSERT_NE(loaded(*offline), nullptr) << "the retry loads again";
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  runSync(offline->load());
  ASSERT_NE(loaded(*offline), nullptr) << "the copy saved by the live read";
  EXPECT_EQ(loaded(*offline)->model.categories.size(), 3);
  // A save sent nowhere: restored with the words for no connection.
  runSync(offline->setAgendaDay(QStringLiteral("today")));
  EXPECT_EQ(loaded(*offline)->model.agenda.day, QStringLiteral("tomorrow"));
  EXPECT_EQ(loaded(*offline)->message, QStringLiteral("لا يوجد اتصال بالإنترنت"));
}

TEST_F(NotificationSettingsTest, NothingIsSentOutsideTheLoadedStateOrAfterClosing) {
  auto fresh = std::make_unique<NotificationSettingsCubit>(
      std::make_shared<NotificationSettingsUseCases>(std::make_shared<NotificationSettingsRepository>()));
  runSync(fresh->setEnabled(false));
  runSync(fresh->enableAll());
  EXPECT_EQ(settings_.puts, 0);
  auto cubit = loadedCubit();
  // The delay keeps the answer away until the cubit is destroyed; the pending task must still run
  // to its end without it.
  settings_.delays = {{1, 80}};
  auto pending = launch(cubit->setEnabled(false));
  cubit->close();
  cubit.reset();
  waitUntil([&] { return pending->done; });
  EXPECT_EQ(settings_.puts, 1);
}

}  // namespace
}  // namespace corvel::testing
