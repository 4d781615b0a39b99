/*
 * Drives the update check at two levels: JSON handed straight to UpdateInfo, then whole checks
 * made through AppUpdateUseCases and AppUpdateRepository against the fixture's test server. The
 * parsing test pins which answers count as an update, and the server tests pin what is sent and
 * what a failed check turns into. A check yields a plain UpdateInfo, so a failure shows up as
 * UpdateInfo::none() and not as an error.
 */
#include <gtest/gtest.h>

#include "build_settings.h"
#include "corvel/features/app_update/domain/app_update_use_cases.h"
#include "tests/network/network_fixture.h"

namespace corvel {
namespace {

using testing::NetworkTest;
using testing::runSync;

TEST(UpdateInfoTest, TheAnswerIsReadStrictly) {
  struct Row {
    const char* what;
    Json answer;
    bool available;
    bool forced;
    std::optional<QString> storeUrl;
  };
  const std::vector<Row> rows{
      {"flags as text", {{"update_available", "true"}, {"force_update", true}}, false, false, std::nullopt},
      {"forced without an update", {{"update_available", false}, {"force_update", true}}, false, false, std::nullopt},
      {"null data, flags on top",
       {{"data", nullptr}, {"update_available", true}, {"force_update", true}, {"store_url", " https://dl.corvel.example/x.exe "}},
       true, true, QStringLiteral("https://dl.corvel.example/x.exe")},
      {"flags in data", {{"update_available", false}, {"data", {{"update_available", true}, {"store_url", "http://dl.corvel.example/x"}}}},
       true, false, std::nullopt},
      {"data not an object", {{"update_available", true}, {"data", "yes"}}, false, false, std::nullopt},
      {"a list", Json::array({Json{{"update_available", true}}}), false, false, std::nullopt},
      {"no host", {{"update_available", true}, {"store_url", "https:///x.exe"}}, true, false, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const UpdateInfo info = UpdateInfo::fromAnswer(row.answer);
    EXPECT_EQ(info.updateAvailable, row.available);
    EXPECT_EQ(info.forceUpdate, row.forced);
    EXPECT_EQ(info.storeUrl, row.storeUrl);
  }
  const UpdateInfo texts = UpdateInfo::fromJson(
      {{"update_available", true}, {"latest_version", 2.0}, {"title", " تحديث "}, {"description", nullptr}});
  // The number 2.0 keeps its decimal part as text; "2" would not match.
  EXPECT_EQ(texts.latestVersion, QStringLiteral("2.0"));
  EXPECT_EQ(texts.title, QStringLiteral(" تحديث "));  // not trimmed
  EXPECT_EQ(texts.description, QString());
}

class AppUpdateTest : public NetworkTest {};

TEST_F(AppUpdateTest, TheCheckSendsTheBuildVersionAndThePlatform) {
  server_.onJson("GET", "/api/app/check-update", 200,
                 {{"success", true},
                  {"data", {{"update_available", true}, {"force_update", true}, {"latest_version", "2.0"}}}});
  const AppUpdateUseCases updates(std::make_shared<const AppUpdateRepository>());
  const UpdateInfo info = runSync(updates.check());
  EXPECT_TRUE(info.forceUpdate);
  EXPECT_EQ(info.latestVersion, QStringLiteral("2.0"));
  const auto checks = server_.requestsTo("/api/app/check-update");
  ASSERT_EQ(checks.size(), 1u);
  const testing::RecordedRequest& request = checks.at(0);
  EXPECT_EQ(request.query.queryItemValue("version"), QString::fromUtf8(build::kVersion));
  EXPECT_EQ(request.query.queryItemValue("platform"), QStringLiteral("windows"));
}

TEST_F(AppUpdateTest, AnyFailureMeansNoUpdate) {
  // The body claims a forced update, so this passes only if the 500 outweighs it.
  server_.onJson("GET", "/api/app/check-update", 500, {{"update_available", true}, {"force_update", true}});
  const AppUpdateUseCases updates(std::make_shared<const AppUpdateRepository>());
  EXPECT_EQ(runSync(updates.check()), UpdateInfo::none());

  server_.handler = [](const testing::RecordedRequest&) -> std::optional<testing::CannedAnswer> {
    return testing::CannedAnswer{200, "<html>update</html>"};
  };
  EXPECT_EQ(runSync(updates.check()), UpdateInfo::none());

  // The co_return after the throw is never reached but makes the lambda a coroutine, so the
  // exception comes out of the awaited task and not out of the call itself.
  const AppUpdateUseCases unknownVersion(std::make_shared<const AppUpdateRepository>(
      []() -> QCoro::Task<QString> { throw std::runtime_error("no version"); co_return QString(); }));
  EXPECT_EQ(runSync(unknownVersion.check()), UpdateInfo::none());

  // Kept last because it moves the address away from the test server for whatever follows.
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(testing::closedPort()));
  EXPECT_EQ(runSync(updates.check()), UpdateInfo::none());
}

}  // namespace
}  // namespace corvel
