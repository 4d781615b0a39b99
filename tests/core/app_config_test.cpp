/*
 * Checks which API addresses the configuration accepts, what it derives from an accepted one, and
 * which addresses count as belonging to the platform. Tests install settings through a static
 * override, then read values that are worked out on demand, so a refused address shows up as a
 * StateError at the read and not when the settings are installed. The override is shared by the
 * whole process, which is why the fixture withdraws it after each test. The platform check takes
 * its host from the same settings but does not need the API address to be valid.
 */
#include <gtest/gtest.h>

#include "corvel/core/config/app_config.h"
#include "corvel/core/utils/errors.h"

using corvel::ApiSettings;
using corvel::AppConfig;
using corvel::StateError;

namespace {

ApiSettings settingsWith(const QString& baseUrl) {
  ApiSettings settings;
  settings.baseUrl = baseUrl;
  // The order carries meaning: the first host is the production one and the second the test
  // server, as the built-in settings are also expected to list them.
  settings.acceptedHosts = {QStringLiteral("api.office.test"), QStringLiteral("test.api.office.test")};
  settings.platformHost = QStringLiteral("platform.office.test");
  settings.uploadPrefix = QStringLiteral("https://api.office.test/uploads");
  return settings;
}

class AppConfigTest : public ::testing::Test {
 protected:
  // Installing settings also discards an address settled earlier, so one test can call this
  // several times and read fresh values after each call.
  void use(const QString& baseUrl) { AppConfig::setSettingsForTesting(settingsWith(baseUrl)); }
  void TearDown() override { AppConfig::setSettingsForTesting(std::nullopt); }
};

// One row of either address table. The name becomes part of the generated test's name, so it must
// be unique within its table and contain only characters GoogleTest allows there.
struct AddressCase {
  const char* name;
  const char* address;
  bool accepted;
};
// GoogleTest finds this through the argument's namespace, so it has to stay beside AddressCase.
// Without it, a failing row would be printed as raw bytes instead of its name and address.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name << " " << c.address; }

}  // namespace

class BaseUrlTest : public AppConfigTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(BaseUrlTest, AcceptsOnlyHttpsApiPathOnAnAcceptedHost) {
  const QString address = QString::fromUtf8(GetParam().address);
  use(address);
  if (GetParam().accepted) {
    // Both sides go through QUrl, so an explicit port 443 is expected to remain in the address;
    // only domainUrl leaves it out.
    EXPECT_EQ(AppConfig::apiUri().toString(), QUrl(address).toString());
    return;
  }
  try {
    AppConfig::apiUri();
    FAIL() << "accepted " << GetParam().address;
  } catch (const StateError& e) {
    // The message repeats the address exactly as configured, even when it cannot be parsed. For
    // the empty address it simply ends after the colon and space.
    EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("عنوان خادم غير معتمد: ") + address);
  }
}

// The path must be exactly /api, so a trailing slash is enough for refusal. The query, fragment
// and user parts are judged by presence and not by content: a bare "?", "#" or "@" is refused
// although nothing stands behind it.
INSTANTIATE_TEST_SUITE_P(
    Addresses, BaseUrlTest,
    ::testing::Values(AddressCase{"production", "https://api.office.test/api", true},
                      AddressCase{"testHost", "https://test.api.office.test/api", true},
                      AddressCase{"port443", "https://api.office.test:443/api", true},
                      AddressCase{"port8443", "https://api.office.test:8443/api", false},
                      AddressCase{"http", "http://api.office.test/api", false},
                      AddressCase{"trailingSlash", "https://api.office.test/api/", false},
                      AddressCase{"longerPath", "https://api.office.test/api/v1", false},
                      AddressCase{"rootPath", "https://api.office.test/", false},
                      AddressCase{"noPath", "https://api.office.test", false},
                      AddressCase{"query", "https://api.office.test/api?x=1", false},
                      AddressCase{"emptyQuery", "https://api.office.test/api?", false},
                      AddressCase{"fragment", "https://api.office.test/api#top", false},
                      AddressCase{"emptyFragment", "https://api.office.test/api#", false},
                      AddressCase{"userInfo", "https://user:pw@api.office.test/api", false},
                      AddressCase{"emptyUser", "https://@api.office.test/api", false},
                      AddressCase{"emptyUserAndPassword", "https://:@api.office.test/api", false},
                      AddressCase{"otherHost", "https://api.other.test/api", false},
                      AddressCase{"hostWithTrailingDot", "https://api.office.test./api", false},
                      AddressCase{"hostSuffix", "https://api.office.test.evil.test/api", false},
                      AddressCase{"unparsable", "https://api.office.test/a pi", false},
                      AddressCase{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppConfigTest, AcceptedAddressIsSettledOnceAndFailedReadsSetNothing) {
  use(QStringLiteral("https://api.office.test/api?"));
  EXPECT_THROW(AppConfig::apiUri(), StateError);
  // The second read must raise as well, which shows that a refusal leaves no half-settled address
  // behind for later callers.
  EXPECT_THROW(AppConfig::apiUri(), StateError);

  use(QStringLiteral("https://api.office.test/api"));
  const QUrl* first = &AppConfig::apiUri();
  // Compares object addresses, not URL values: repeated reads return the one settled object and do
  // not parse the setting again.
  EXPECT_EQ(first, &AppConfig::apiUri());
  EXPECT_EQ(first->host(), QStringLiteral("api.office.test"));
}

TEST_F(AppConfigTest, DomainUrlIsTheOriginWithoutDefaultPort) {
  // The port is written out here but must be missing from the origin, since 443 is the default for
  // https.
  use(QStringLiteral("https://api.office.test:443/api"));
  EXPECT_EQ(AppConfig::domainUrl(), QStringLiteral("https://api.office.test"));
  EXPECT_FALSE(AppConfig::isTestServer());

  use(QStringLiteral("https://test.api.office.test/api"));
  EXPECT_EQ(AppConfig::domainUrl(), QStringLiteral("https://test.api.office.test"));
  EXPECT_TRUE(AppConfig::isTestServer());
}

TEST_F(AppConfigTest, DerivedValuesRaiseWhenTheAddressIsRefused) {
  use(QStringLiteral("http://api.office.test/api"));
  // Both values depend on the accepted address, so they pass its error on instead of returning an
  // empty origin or a false answer.
  EXPECT_THROW(AppConfig::domainUrl(), StateError);
  EXPECT_THROW(AppConfig::isTestServer(), StateError);
}

TEST(AppConfigBuiltIn, DeploymentSettingsAreConsistentAndAccepted) {
  const ApiSettings settings = ApiSettings::builtIn();
  ASSERT_EQ(settings.acceptedHosts.size(), 2);
  // Goes straight to the parser with the built-in settings, so the check neither needs the testing
  // override nor settles an address for other tests.
  EXPECT_NO_THROW(AppConfig::parseApiBaseUrl(settings));
  EXPECT_TRUE(settings.acceptedHosts[1].startsWith(QStringLiteral("test.")));
  // The upload prefix is stored separately from the host list, so changing the first host means
  // changing the prefix with it.
  EXPECT_EQ(settings.uploadPrefix, QStringLiteral("https://") + settings.acceptedHosts[0] + QStringLiteral("/uploads"));
  EXPECT_FALSE(settings.platformHost.isEmpty());
}

class PlatformUrlTest : public AppConfigTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(PlatformUrlTest, RecognisesCallableAddressesOnThePlatformHost) {
  // The platform check must not depend on the API address being acceptable.
  use(QStringLiteral("http://refused.test/"));
  EXPECT_EQ(AppConfig::isPlatformUrl(QString::fromUtf8(GetParam().address)), GetParam().accepted);
}

// Dot segments are refused in the path whether plain, percent-encoded, mixed or encoded twice, but
// "q=.." in a query is accepted because only the path is examined. Something must follow /api/, so
// /api alone and /apix/courts both fail. Relative and scheme-relative addresses fail too, as they
// do not carry https themselves.
INSTANTIATE_TEST_SUITE_P(
    Addresses, PlatformUrlTest,
    ::testing::Values(
        AddressCase{"plain", "https://platform.office.test/api/delegation/courts", true},
        AddressCase{"withQuery", "https://platform.office.test/api/delegation/courts?page=2&q=..", true},
        AddressCase{"withFragment", "https://platform.office.test/api/delegation/courts#x", true},
        AddressCase{"port443", "https://platform.office.test:443/api/delegation/courts", true},
        AddressCase{"dotDot", "https://platform.office.test/api/delegation/../admin", false},
        AddressCase{"trailingDotDot", "https://platform.office.test/api/delegation/..", false},
        AddressCase{"encodedLower", "https://platform.office.test/api/delegation/%2e%2e/admin", false},
        AddressCase{"encodedUpper", "https://platform.office.test/api/delegation/%2E%2E/admin", false},
        AddressCase{"encodedMixed", "https://platform.office.test/api/delegation/%2e./admin", false},
        AddressCase{"encodedMixed2", "https://platform.office.test/api/delegation/.%2E/admin", false},
        AddressCase{"doubleEncoded", "https://platform.office.test/api/delegation/%252e%252e/admin", false},
        AddressCase{"apiAlone", "https://platform.office.test/api", false},
        AddressCase{"otherPrefix", "https://platform.office.test/apix/courts", false},
        AddressCase{"port8443", "https://platform.office.test:8443/api/delegation/courts", false},
        AddressCase{"http", "http://platform.office.test/api/delegation/courts", false},
        AddressCase{"userInfo", "https://user@platform.office.test/api/delegation/courts", false},
        AddressCase{"emptyUser", "https://@platform.office.test/api/delegation/courts", false},
        AddressCase{"apiHost", "https://api.office.test/api/delegation/courts", false},
        AddressCase{"lookalikeHost", "https://platform.office.test.evil.test/api/delegation/courts", false},
        AddressCase{"relative", "/cases", false},
        AddressCase{"schemeRelative", "//platform.office.test/api/delegation/courts", false},
        AddressCase{"unparsable", "https://platform.office.test/api/a b", false},
        AddressCase{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });
