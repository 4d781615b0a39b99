/*
 * Checks that the logo use case announces a logo when it differs from the one held, and keeps the
 * held one when a refresh fails. A test sets the server's answer, runs a refresh, and compares the
 * announcements in heard_ with the logo now held.
 */
#include <gtest/gtest.h>

#include "corvel/features/settings/domain/office_logo_use_case.h"
#include "tests/network/network_fixture.h"

namespace corvel {
namespace {

using testing::NetworkTest;
using testing::runSync;

class OfficeLogoTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    QObject::connect(&logo_, &OfficeLogoUseCase::changes, [this](std::optional<QString> link) { heard_.push_back(link); });
  }
  // The office profile's answer from now on.
  void answer(int status, const Json& body) {
    // Copied into the handler, so every request gets this answer, whatever its path, until the
    // next call replaces it.
    const testing::CannedAnswer canned = testing::CannedAnswer::json(status, body);
    server_.handler = [canned](const testing::RecordedRequest&) -> std::optional<testing::CannedAnswer> { return canned; };
  }

  OfficeLogoUseCase logo_{std::make_shared<const AccountSettingsRepository>()};
  std::vector<std::optional<QString>> heard_;
};

TEST_F(OfficeLogoTest, OnlyAChangedLogoIsAnnounced) {
  answer(404, {{"message", "no office"}});
  runSync(logo_.refresh());
  EXPECT_TRUE(heard_.empty());  // none was already held

  answer(200, {{"data", {{"name", "مكتب"}, {"logo", "  https://api.corvel.example/uploads/logo.png "}}}});
  runSync(logo_.refresh());
  // The same link again announces nothing, so two refreshes leave one entry, the link without its
  // outer spaces.
  runSync(logo_.refresh());
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(heard_[0], QStringLiteral("https://api.corvel.example/uploads/logo.png"));
  EXPECT_EQ(logo_.logo(), heard_[0]);

  // A logo of blanks counts as none, so the held link is dropped and nullopt is announced.
  answer(200, {{"data", {{"name", "مكتب"}, {"logo", "   "}}}});
  runSync(logo_.refresh());
  ASSERT_EQ(heard_.size(), 2u);
  EXPECT_EQ(heard_[1], std::nullopt);
  EXPECT_EQ(logo_.logo(), std::nullopt);
}

TEST_F(OfficeLogoTest, AFailedRefreshKeepsTheLogo) {
  answer(200, {{"data", {{"logo", "https://api.corvel.example/uploads/a.png"}}}});
  runSync(logo_.refresh());
  answer(500, {{"message", "down"}});
  runSync(logo_.refresh());
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(testing::closedPort()));
  runSync(logo_.refresh());
  // The one entry is from the first refresh; neither the 500 nor the failed connection announces a
  // loss.
  EXPECT_EQ(heard_.size(), 1u);
  EXPECT_EQ(logo_.logo(), QStringLiteral("https://api.corvel.example/uploads/a.png"));
}

}  // namespace
}  // namespace corvel
