/*
 * Drives the login screen as a user would, with typed text and mouse clicks, and checks what it
 * shows, what reaches the test server and which user the success callback receives. The fixture
 * puts the screen over a working cubit, use cases and repository, and stands in for the edges:
 * server answers, vault, system browser and social settings. Stored accounts must be seeded before
 * build(), and a server answer registered before the click that needs it. Outcomes arrive through
 * the event loop, hence the waits. The heading and badge tests build screens without a cubit.
 */
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>


#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/utils/platform_services.h"
#include "corvel/features/auth/data/social_sign_in_settings.h"
#include "corvel/features/auth/presentation/widgets/login_parts.h"
#include "corvel/features/auth/presentation/widgets/login_screen.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "tests/network/auth_fixture.h"
#include "tests/support/glyph_coverage.h"
#include "tests/support/widget_driving.h"

namespace corvel {
namespace {

using testing::loginAnswer;
using testing::ownerInfo;
using testing::waitUntil;

// Plays the system browser: counts the sign-in pages it was asked to open.
class CountingBrowser final : public PlatformServices {
 public:
  // Returning true tells the caller that the page opened, yet nothing is loaded and no answer
  // comes back, so the browser wait stays open for the test to look at.
  bool openUrl(const QUrl&) override {
    ++opened;
    return true;
  }
  void setClipboardText(const QString&) override {}
  bool shareText(const QString&) override { return false; }
  int opened = 0;
};

// Builds one stored account in the shape the recent-accounts list is saved in. The host is the one
// build() gives its repository. A null provider marks a password account; the browser accounts in
// these tests pass a provider and a null identifier.
Json rememberedEntry(const char* userId, const char* name, const Json& identifier, const Json& provider = nullptr) {
  return Json{{"host", "api.corvel.example"}, {"user_id", userId},         {"name", name},
              {"office_name", "مكتب سالم"},  {"identifier", identifier}, {"provider", provider}};
}

class LoginScreenTest : public testing::AuthTest {
 protected:
  void SetUp() override {
    AuthTest::SetUp();
    // The services are shared by the whole process, so the replaced ones are kept and put back in
    // TearDown().
    previousServices_ = setPlatformServices(browser_);
    SocialSignInSettings settings;
    settings.googleClientId = QStringLiteral("client-1");
    settings.appleServiceId = QStringLiteral("com.example.service");
    settings.appleCallbackUrl = QStringLiteral("https://api.corvel.example/api/auth/social/apple/desktop-callback");
    settings.googleAuthEndpoint = QStringLiteral("https://accounts.example/o/auth");
    // Only the token endpoint leads to the test server. The two sign-in pages are merely handed to
    // browser_, which does not load them, so their addresses need not answer.
    settings.googleTokenEndpoint = server_.baseUrl() + QStringLiteral("/token");
    settings.appleAuthEndpoint = QStringLiteral("https://appleid.example/auth/authorize");
    SocialSignInSettings::setForTesting(settings);
  }
  void TearDown() override {
    if (cubit_) cubit_->cancelBrowser();  // a browser wait left open would outlive the test
    // The screen holds a bare pointer to the cubit, so it has to go first.
    screen_.reset();
    cubit_.reset();
    // Objects passed to deleteLater() are freed only when this event is delivered. Sending it
    // here, for any receiver, frees them while the fixture's settings, services and base class are
    // still in place, not in the middle of a later test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SocialSignInSettings::setForTesting(std::nullopt);
    setPlatformServices(previousServices_);
    AuthTest::TearDown();
  }

  // The screen in the signed-out theme, as the root view shows it, after its remembered accounts loaded.
  void build(int width = 800) {
    social_ = std::make_shared<SocialSignInDataSource>([] {});
    useCases_ = std::make_shared<AuthUseCases>(
        makeRepository(social_), std::make_shared<RecentAccountsRepositoryImpl>(QStringLiteral("api.corvel.example")));
    cubit_ = std::make_unique<LoginCubit>(useCases_, std::nullopt);
    // The callback only records the user id. completedUser_ therefore stays empty until a success
    // arrives, and the screen is left in its final state for the test to read.
    screen_ = std::make_unique<LoginScreen>(cubit_.get(), [this](const LoginSucceeded& done) {
      completedUser_ = done.user.id;
    });
    desktop_workspace::applyTheme(screen_.get(), desktop_workspace::signedOutTheme());
    screen_->resize(width, 900);
    screen_->show();
    testing::settleLayouts();
  }
  // Saves the account list and puts the passwords, keyed by user id, into the vault: an entry for
  // 17 lands under the name ending in "password.17". An account left out of the map is listed
  // without a kept password.
  void remember(const Json& entries, const QMap<QString, QString>& passwords = {}) {
    LocalKeyValueStorage::save(RecentAccountsRepositoryImpl::kKey, entries);
    for (auto it = passwords.begin(); it != passwords.end(); ++it)
      vault_->entries.insert(QStringLiteral("corvel.desktop.api.corvel.example.password.") + it.key(), it.value());
  }
  // Registers the two answers that a password sign-in uses, the login and then the user info.
  // Tests later expect tok-1 from heldToken() and 17 in completedUser_.
  void answerSignIn() {
    server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), 200, loginAnswer("tok-1"));
    server_.onJson(QStringLiteral("GET"), QStringLiteral("/api/user/info"), 200, ownerInfo(17));
  }
  // This helper does not clear the fields itself, so a test that submits more than once empties
  // them between rounds.
  void fillAndSubmit(const QString& identifier, const QString& password) {
    testing::typeText(screen_->identifierField(), identifier);
    testing::typeText(screen_->passwordField(), password);
    QTest::mouseClick(screen_->submitButton(), Qt::LeftButton);
  }
  template <typename W = QWidget>
  W* find(const QString& name) const {
    return screen_->findChild<W*>(name);
  }
  // A missing widget counts as not shown, just like a hidden one, so a wait on this can start
  // before the tile has been created. Visibility is taken relative to the screen, whatever lies
  // above it.
  bool shown(const QString& name) const {
    const QWidget* w = find(name);
    return w && w->isVisibleTo(screen_.get());
  }
  int visibleDividers() const {
    int count = 0;
    // The dividers share one object name, so they have to be counted, not looked up singly.
    for (QWidget* w : screen_->findChildren<QWidget*>(QStringLiteral("login-or-divider")))
      count += w->isVisibleTo(screen_.get()) ? 1 : 0;
    return count;
  }
  // The assertion returns from this helper alone: with a null widget the test is marked failed and
  // the click skipped, but the calling test runs on.
  void click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton);
  }

  std::shared_ptr<CountingBrowser> browser_ = std::make_shared<CountingBrowser>();
  std::shared_ptr<PlatformServices> previousServices_;
  std::shared_ptr<SocialSignInDataSource> social_;
  std::shared_ptr<AuthUseCases> useCases_;
  std::unique_ptr<LoginCubit> cubit_;
  std::unique_ptr<LoginScreen> screen_;
  std::optional<QString> completedUser_;
};

TEST_F(LoginScreenTest, TheBrandPanelStandsAtTheRightFrom920PixelsInAnElevenToTenSplit) {
  build();
  struct Row {
    int width;
    bool split;
  };
  // 919 and 920 sit on either side of the limit. At 920 a split of 11 to 10 gives the brand about
  // 482 pixels and the form 438, and 482 / 438 is 1.1005. The tolerance of 0.01 leaves room for
  // such rounding to whole pixels.
  for (const Row row : {Row{919, false}, Row{920, true}, Row{1600, true}, Row{600, false}}) {
    SCOPED_TRACE(row.width);
    screen_->resize(row.width, 900);
    testing::settleLayouts();
    const QRect form = screen_->formSide()->geometry();
    EXPECT_EQ(screen_->brandPanel()->isVisible(), row.split);
    if (!row.split) {
      EXPECT_EQ(form, screen_->rect());
      continue;
    }
    const QRect brand = screen_->brandPanel()->geometry();
    // QRect::right() is the last pixel inside the rectangle, hence the minus one here and the plus
    // one where the two panels must meet without a gap.
    EXPECT_EQ(brand.right(), row.width - 1);
    EXPECT_EQ(form.left(), 0);
    EXPECT_EQ(form.right() + 1, brand.left());
    EXPECT_NEAR(double(brand.width()) / form.width(), 1.1, 0.01);
  }
  // The form keeps to its column and scrolls when the window is low.
  EXPECT_LE(screen_->formColumn()->width(), 420);
  screen_->resize(600, 300);
  testing::settleLayouts();
  // A maximum above zero means that the form is taller than its 300 pixel view and can be
  // scrolled.
  EXPECT_GT(screen_->formSide()->verticalScrollBar()->maximum(), 0);
}

TEST_F(LoginScreenTest, TheHeadingTakesTheKitsLargeTitleSizeAtEveryScale) {
  for (const double scale : {1.0, 1.2}) {
    SCOPED_TRACE(scale);
    // The same metrics go to the screen and to the theme, since the heading is measured against
    // them. The second scale catches a size that was fixed for 1.0.
    const desktop_workspace::Metrics metrics{scale, 1.0};
    LoginScreen screen(nullptr, {}, nullptr, metrics);
    desktop_workspace::applyTheme(&screen, desktop_workspace::signedOutTheme(metrics));
    screen.show();
    const auto* heading = screen.findChild<QLabel*>(QStringLiteral("login-heading"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->font().pixelSize(), metrics.largeTitle());
    EXPECT_GT(heading->font().weight(), QFont::Normal);
  }
}

TEST_F(LoginScreenTest, EmptyFieldsAreRefusedWithTheirTextsAndNothingIsSent) {
  build();
  struct Row {
    const char* identifier;
    const char* password;
    const char* identifierError;
    const char* passwordError;
  };
  // Three blanks count as an empty identifier. Each row expects an error at one field and an empty
  // text at the other, so the second row also proves that the identifier error of the first round
  // was taken away.
  for (const Row& row : {Row{"   ", "pw", "أدخل البريد أو الهاتف", ""}, Row{"a@office.test", "", "", "أدخل كلمة المرور"}}) {
    SCOPED_TRACE(row.identifier);
    screen_->identifierField()->clear();
    screen_->passwordField()->clear();
    fillAndSubmit(QString::fromUtf8(row.identifier), QString::fromUtf8(row.password));
    EXPECT_EQ(screen_->identifierError()->text(), QString::fromUtf8(row.identifierError));
    EXPECT_EQ(screen_->passwordError()->text(), QString::fromUtf8(row.passwordError));
  }
  // Gives a request that was queued by mistake the chance to go out before the log is found empty.
  QCoreApplication::processEvents();
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/login")).empty());
}

TEST_F(LoginScreenTest, ARefusedSignInShowsItsMessageAndEmptiesThePasswordEvenOfBlanks) {
  build();
  server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), 401, Json{{"message", "Unauthenticated"}});
  EXPECT_TRUE(screen_->errorBox()->isHidden());
  // Blanks are a valid password, unlike a blank identifier: they must reach the server untrimmed,
  // as the three spaces checked below.
  fillAndSubmit(QStringLiteral("a@office.test"), QStringLiteral("   "));
  // Checked before any wait, so the form must already be locked and the spinner visible when the
  // click returns.
  EXPECT_FALSE(screen_->submitButton()->isEnabled());
  EXPECT_TRUE(screen_->submitSpinner()->isVisible());
  waitUntil([&] { return !screen_->errorBox()->isHidden(); });
  ASSERT_EQ(server_.requestsTo(QStringLiteral("/api/login")).size(), 1u);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/login")).front().json()["password"], "   ");
  EXPECT_EQ(screen_->errorText()->text(), QStringLiteral("بيانات الدخول غير صحيحة أو انتهت الجلسة"));
  // A refusal empties only the password. The identifier stays for another try, and the button and
  // spinner return to rest.
  EXPECT_TRUE(screen_->passwordField()->text().isEmpty());
  EXPECT_EQ(screen_->identifierField()->text(), QStringLiteral("a@office.test"));
  EXPECT_TRUE(screen_->submitButton()->isEnabled());
  EXPECT_FALSE(screen_->submitSpinner()->isVisible());
  EXPECT_FALSE(completedUser_);
}

TEST_F(LoginScreenTest, ASuccessReachesTheCallbackAndLeavesTheFormDisabledWithItsSpinner) {
  build();
  answerSignIn();
  // Enter in the password field submits as the button does.
  testing::typeText(screen_->identifierField(), QStringLiteral("owner@office.test"));
  testing::typeText(screen_->passwordField(), QStringLiteral("pw"));
  QTest::keyClick(screen_->passwordField(), Qt::Key_Return);
  waitUntil([&] { return completedUser_.has_value(); });
  EXPECT_EQ(completedUser_, QStringLiteral("17"));
  EXPECT_TRUE(screen_->passwordField()->text().isEmpty());
  // Success does not unlock the form as a refusal does: the fields and the three sign-in buttons
  // stay disabled, and the turning spinner keeps the place of the button's text.
  for (const char* key : {"login-identifier", "login-password", "login-submit", "login-google", "login-apple"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(find(QString::fromLatin1(key))->isEnabled());
  }
  EXPECT_TRUE(screen_->submitSpinner()->turning());
  EXPECT_TRUE(screen_->submitButton()->text().isEmpty());
}

TEST_F(LoginScreenTest, ThePasswordCanBeShownAndTheRememberWordsFlipTheChoice) {
  build();
  testing::typeText(screen_->passwordField(), QStringLiteral("secret"));
  EXPECT_EQ(screen_->passwordField()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(screen_->passwordToggle()->toolTip(), QStringLiteral("إظهار"));
  // The tooltip names what the next press will do, so it reads "إظهار" while the password is
  // hidden and "إخفاء" while it can be read.
  screen_->passwordToggle()->trigger();
  EXPECT_EQ(screen_->passwordField()->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(screen_->passwordToggle()->toolTip(), QStringLiteral("إخفاء"));
  screen_->passwordToggle()->trigger();
  EXPECT_EQ(screen_->passwordField()->echoMode(), QLineEdit::Password);

  QCheckBox* box = screen_->rememberBox();
  ASSERT_TRUE(box->isChecked());
  // A point on the words, past the box itself at the start (right) side.
  const QPoint words(box->width() - 60, box->height() / 2);
  // The explicit point makes the click land on the words. Two clicks bring the box back to its
  // checked start, so both directions are covered.
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, words);
  EXPECT_FALSE(box->isChecked());
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, words);
  EXPECT_TRUE(box->isChecked());
}

TEST_F(LoginScreenTest, AccountChoicesReplaceTheRememberedBlockKeepThePasswordAndSendTheTappedEmail) {
  remember(Json::array({rememberedEntry("17", "أحمد سالم", "owner@office.test")}));
  build();
  waitUntil([&] { return shown(QStringLiteral("recent-17")); });
  EXPECT_EQ(visibleDividers(), 2);
  // Both login answers are registered before the first submit and are served in order: the first
  // request gets this choice of accounts, the second gets the token. The second account has no
  // email, which is what makes its tile unusable.
  server_.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), 200,
                 Json{{"success", true},
                      {"status", "choose_account"},
                      {"accounts", {{{"name", "مكتب ب"}, {"email", "b@x.test"}, {"office_name", "ب"}}, {{"name", "بلا بريد"}}}}});
  answerSignIn();  // the second sign-in, with the chosen account
  fillAndSubmit(QStringLiteral("shared@x.test"), QStringLiteral("pw"));
  waitUntil([&] { return shown(QStringLiteral("login-choices")); });

  EXPECT_FALSE(shown(QStringLiteral("login-recent")));
  EXPECT_EQ(visibleDividers(), 1);
  // Unlike a refusal, a choice keeps the password, because the second sign-in sends it again with
  // the chosen email.
  EXPECT_EQ(screen_->passwordField()->text(), QStringLiteral("pw"));
  EXPECT_TRUE(screen_->errorBox()->isHidden());
  auto* first = find<AccountTile>(QStringLiteral("login-choice-0"));
  auto* noEmail = find<AccountTile>(QStringLiteral("login-choice-1"));
  ASSERT_TRUE(first && noEmail);
  EXPECT_EQ(first->subtitleLabel()->text(), QStringLiteral("ب"));
  EXPECT_EQ(noEmail->avatar()->initial(), QStringLiteral("ب"));
  EXPECT_TRUE(first->isEnabled());
  EXPECT_FALSE(noEmail->isEnabled());

  // Clicking the disabled tile must add no request, so the count stays at the one login already
  // made.
  click(noEmail);
  QCoreApplication::processEvents();
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/login")).size(), 1u);

  click(first);
  // The chooser stays while the chosen account signs in, but cannot be used.
  EXPECT_TRUE(shown(QStringLiteral("login-choices")));
  // The tile pointer from before the click is read again here, so the chooser must keep its tiles
  // while the sign-in runs and not rebuild them.
  EXPECT_FALSE(first->isEnabled());
  waitUntil([&] { return completedUser_.has_value(); });
  const auto logins = server_.requestsTo(QStringLiteral("/api/login"));
  ASSERT_EQ(logins.size(), 2u);
  // The login name is now the email of the tapped tile, not the shared address typed in the form.
  EXPECT_EQ(logins.back().json()["login"], "b@x.test");
  EXPECT_EQ(logins.back().json()["password"], "pw");
}

TEST_F(LoginScreenTest, RememberedAccountsSayHowTheySignInAndAKeptPasswordSignsInWithOneClick) {
  // The blanks around the first name are deliberate input: its title and its initial are expected
  // without them. Only account 17 gets a kept password, and the other two have a provider in place
  // of an identifier.
  remember(Json::array({rememberedEntry("17", " أحمد سالم ", "owner@office.test"),
                        rememberedEntry("30", "سارة", nullptr, "google"),
                        rememberedEntry("31", "منى", nullptr, "apple")}),
           {{QStringLiteral("17"), QStringLiteral("kept-pw")}});
  build();
  waitUntil([&] { return shown(QStringLiteral("recent-17")); });
  struct Row {
    const char* key;
    const char* initial;
    QString subtitle;
  };
  // A subtitle joins the office, the identifier if there is one, and the way of signing in. The
  // identifier stands between U+2068 and U+2069, the Unicode isolate marks, so that its
  // left-to-right text does not disturb the order of the Arabic around it.
  const Row rows[] = {
      {"recent-17", "أ", QStringLiteral("مكتب سالم • \u2068owner@office.test\u2069 • دخول بضغطة")},
      {"recent-30", "س", QStringLiteral("مكتب سالم • بحساب Google")},
      {"recent-31", "م", QStringLiteral("مكتب سالم • بحساب Apple")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    auto* tile = find<AccountTile>(QString::fromLatin1(row.key));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->avatar()->initial(), QString::fromUtf8(row.initial));
    EXPECT_EQ(tile->subtitleLabel()->text(), row.subtitle);
  }
  EXPECT_EQ(find<AccountTile>(QStringLiteral("recent-17"))->titleLabel()->text(), QStringLiteral("أحمد سالم"));
  // A name of blanks has no first letter, so a question mark takes its place.
  EXPECT_EQ(nameInitial(QStringLiteral("  ")), QStringLiteral("؟"));

  // A browser account starts its browser sign-in as its button does; the one-click account then
  // ends that wait and signs in.
  click(find(QStringLiteral("recent-30")));
  waitUntil([&] { return browser_->opened == 1; });
  EXPECT_TRUE(shown(QStringLiteral("login-browser-wait")));
  answerSignIn();
  click(find(QStringLiteral("recent-17")));
  EXPECT_FALSE(shown(QStringLiteral("login-browser-wait")));
  waitUntil([&] { return completedUser_.has_value(); });
  EXPECT_EQ(completedUser_, QStringLiteral("17"));
  const auto logins = server_.requestsTo(QStringLiteral("/api/login"));
  // One login in total: the abandoned browser attempt sent none, and the one-click account sent
  // its kept password.
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins.front().json()["login"], "owner@office.test");
  EXPECT_EQ(logins.front().json()["password"], "kept-pw");
}

TEST_F(LoginScreenTest, ARememberedAccountWithoutItsPasswordFillsTheFormAndRemoveDropsATile) {
  remember(Json::array({rememberedEntry("17", "أحمد سالم", "owner@office.test"),
                        rememberedEntry("18", "منى", "mona@office.test")}));
  build();
  waitUntil([&] { return shown(QStringLiteral("recent-17")); });
  // The typed password must not survive the click on a tile, as it would then stand beside another
  // account's identifier.
  testing::typeText(screen_->passwordField(), QStringLiteral("typed"));

  click(find(QStringLiteral("recent-17")));
  waitUntil([&] { return screen_->identifierField()->text() == QStringLiteral("owner@office.test"); });
  EXPECT_TRUE(screen_->passwordField()->text().isEmpty());
  // focusWidget() tells which child last took the focus inside the screen, so this holds even when
  // the window is not the active one.
  EXPECT_EQ(screen_->focusWidget(), screen_->passwordField());
  EXPECT_TRUE(screen_->errorBox()->isHidden());
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/login")).empty());

  auto* remove = find<QToolButton>(QStringLiteral("recent-remove-18"));
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(remove->toolTip(), QStringLiteral("إزالة من القائمة"));
  click(remove);
  // Waits for tile 18 to be gone altogether, not just hidden, and for tile 17 to be back in view,
  // as removal may rebuild the list.
  waitUntil([&] { return !find(QStringLiteral("recent-18")) && shown(QStringLiteral("recent-17")); });
  // A fresh repository reads the list from storage, which shows that the removal was saved and not
  // only drawn.
  EXPECT_EQ(testing::runSync(RecentAccountsRepositoryImpl(QStringLiteral("api.corvel.example")).load()).size(), 1);
}

TEST_F(LoginScreenTest, TheBrowserWaitCancelsBackToIdleAndAnotherPressStartsAFreshAttempt) {
  build();
  EXPECT_FALSE(shown(QStringLiteral("login-browser-wait")));
  click(find(QStringLiteral("login-google")));
  waitUntil([&] { return browser_->opened == 1; });
  EXPECT_TRUE(shown(QStringLiteral("login-browser-wait")));
  // Waiting on the browser leaves the form usable.
  EXPECT_TRUE(screen_->submitButton()->isEnabled());
  EXPECT_TRUE(find(QStringLiteral("login-google"))->isEnabled());

  // A second press during the wait opens a second page. The count going from 1 to 2 proves the new
  // attempt, since the wait panel looks the same before and after.
  click(find(QStringLiteral("login-google")));
  waitUntil([&] { return browser_->opened == 2; });
  EXPECT_TRUE(shown(QStringLiteral("login-browser-wait")));

  click(find(QStringLiteral("login-browser-cancel")));
  EXPECT_FALSE(shown(QStringLiteral("login-browser-wait")));
  testing::settleLayouts();
  // Cancelling is not a failure: the screen returns to idle without an error message.
  EXPECT_TRUE(screen_->errorBox()->isHidden());
  ASSERT_NE(cubit_->state().as<LoginIdle>(), nullptr);
  EXPECT_FALSE(completedUser_);
}

TEST_F(LoginScreenTest, APasswordSignInDuringTheBrowserWaitEndsTheWaitAndSignsIn) {
  build();
  answerSignIn();
  click(find(QStringLiteral("login-apple")));
  waitUntil([&] { return browser_->opened == 1; });
  fillAndSubmit(QStringLiteral("owner@office.test"), QStringLiteral("pw"));
  EXPECT_FALSE(shown(QStringLiteral("login-browser-wait")));
  // Waiting for either outcome lets a refused sign-in end the wait too. The empty error text
  // checked next then names the message in the failure output.
  waitUntil([&] { return completedUser_.has_value() || !screen_->errorBox()->isHidden(); });
  EXPECT_EQ(screen_->errorText()->text(), QString());
  EXPECT_EQ(completedUser_, QStringLiteral("17"));
  EXPECT_EQ(heldToken(), QStringLiteral("tok-1"));
}

TEST_F(LoginScreenTest, TheTestBadgeShowsOnlyForATestHost) {
  struct Row {
    const char* host;
    bool badge;
  };
  for (const Row row : {Row{"api.office.test", false}, Row{"test.api.office.test", true}}) {
    SCOPED_TRACE(row.host);
    ApiSettings settings = ApiSettings::builtIn();
    // Both hosts are accepted, so the rows differ only in the base URL. The settings must be set
    // before the screen is constructed, because the badge is looked up straight afterwards.
    settings.acceptedHosts = {QStringLiteral("api.office.test"), QStringLiteral("test.api.office.test")};
    settings.baseUrl = QStringLiteral("https://%1/api").arg(QString::fromLatin1(row.host));
    AppConfig::setSettingsForTesting(settings);
    LoginScreen screen(nullptr, {});
    auto* badge = screen.findChild<QWidget*>(QStringLiteral("login-test-badge"));
    // For an ordinary host the badge must not exist at all; one that was created and hidden would
    // fail here.
    EXPECT_EQ(badge != nullptr, row.badge);
    if (badge) EXPECT_TRUE(badge->findChild<QLabel*>() != nullptr);
  }
}

// Every text the screen can show, with its optional blocks all shown, is drawn from the two
// installed families: a character neither has would show as an empty box.
TEST_F(LoginScreenTest, EveryShownCharacterIsCoveredByTheInstalledFamilies) {
  ApiSettings settings = ApiSettings::builtIn();
  settings.acceptedHosts = {QStringLiteral("test.api.office.test")};
  settings.baseUrl = QStringLiteral("https://test.api.office.test/api");
  AppConfig::setSettingsForTesting(settings);
  // Account 17 has a kept password to bring in the one-click wording. The width of 1400 is above
  // the 920 limit, so the brand panel is shown as well, and the click below adds the browser wait.
  remember(Json::array({rememberedEntry("17", "أحمد سالم", "owner@office.test")}), {{QStringLiteral("17"), QStringLiteral("pw")}});
  build(1400);
  waitUntil([&] { return shown(QStringLiteral("recent-17")); });
  click(find(QStringLiteral("login-apple")));
  waitUntil([&] { return shown(QStringLiteral("login-browser-wait")); });

  const QString all = testing::shownTexts(screen_.get());
  // These four texts prove that the optional blocks were really collected. If one were missing,
  // the coverage check at the end would pass over less text without anyone noticing.
  EXPECT_TRUE(all.contains(QStringLiteral("مكتبك كله")));
  EXPECT_TRUE(all.contains(QStringLiteral("اختار حسابك")));
  EXPECT_TRUE(all.contains(QStringLiteral("نسخة مرتبطة ببيئة الاختبار")));
  EXPECT_TRUE(all.contains(QStringLiteral("دخول بضغطة")));
  EXPECT_EQ(testing::uncoveredCharacters(all), QStringList());
}

}  // namespace
}  // namespace corvel
