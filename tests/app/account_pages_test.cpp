/*
 * Drives the password, account deletion, support and legal text pages as real widgets against a
 * test server and checks what is sent, what stays on screen and what is left in the stored
 * accounts. The fixture signs a user in, wires the dependencies into its own registry and owns the
 * opened pages. Tests set the server's answer first, then type and press by object name, wait for
 * the page, the server or the auth state, and read the result. Widgets are looked up anew after a
 * press, since the page may have built another frame. The last test goes through the screen table
 * instead of constructing pages itself.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

#include "corvel/app/feature_pages.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/features/auth/data/recent_accounts_repository.h"
#include "corvel/features/auth/presentation/auth_cubit.h"
#include "corvel/features/settings/presentation/account_pages.h"
#include "corvel/features/settings/presentation/legal_text_page.h"
#include "corvel/features/settings/presentation/office_profile_page.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "tests/network/network_fixture.h"
#include "tests/support/widget_driving.h"

namespace corvel {
namespace {

using testing::NetworkTest;
using testing::runSync;
using testing::settleLayouts;
using testing::typeText;
using testing::waitUntil;

// Key of the signed-in user, the kept password and the recent-account tile alike, so what a test
// stores is what the page under test finds.
const QString kUserId = QStringLiteral("44");

class AccountPagesTest : public NetworkTest {
 protected:
  // The cubit is taken from the registry, so setupDependencies has to run before it. signedIn then
  // puts it in AuthSignedIn, the state that the deletion tests expect to keep or to lose.
  void SetUp() override {
    NetworkTest::SetUp();
    signIn();
    setupDependencies(registry_);
    SessionUser user;
    user.id = kUserId;
    user.name = QStringLiteral("هالة منير");
    user.userType = QStringLiteral("Owner");
    registry_.get<AuthCubit>()->signedIn(user);
  }
  // The pages go first, while the registry and the server they use still exist; pending events
  // then run before the base class takes the network down.
  void TearDown() override {
    windows_.clear();
    QCoreApplication::processEvents();
    NetworkTest::TearDown();
  }

  // Builds a page from its own arguments followed by the two that the pages share, the back
  // callback and the registry: open<SupportPage>(true) calls SupportPage(true, back, registry_).
  // The fixture owns the page, so the returned pointer is good only until windows_ is cleared.
  template <typename Page, typename... Args>
  Page* open(Args&&... args) {
    auto* page = new Page(std::forward<Args>(args)..., [this] { ++backs_; }, registry_);
    windows_.emplace_back(page);
    page->resize(1000, 900);
    page->show();
    settleLayouts();
    return page;
  }
  // The frame is built again on every change; the one before may wait for its deletion.
  template <typename W>
  static W* shown(QWidget* page, const QString& name = {}) {
    // The default null name matches children of any name. isVisibleTo asks whether the widget
    // would show if the page did, which passes over a hidden former frame and gives null when no
    // candidate is left.
    for (W* widget : page->findChildren<W*>(name)) {
      if (widget->isVisibleTo(page)) return widget;
    }
    return nullptr;
  }
  static void type(QWidget* page, const QString& name, const QString& text) {
    auto* edit = shown<QLineEdit>(page, name);
    // A fatal assertion returns from this helper only; the calling test is marked as failed but
    // runs on.
    ASSERT_NE(edit, nullptr) << name.toStdString();
    edit->setFocus();
    typeText(edit, text);
  }
  static void press(QWidget* page, const QString& name) {
    auto* button = shown<QPushButton>(page, name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    // click() on a disabled button does nothing, so without this check a test would fail later, at
    // a wait, with no hint of the cause.
    ASSERT_TRUE(button->isEnabled());
    button->click();
    settleLayouts();
  }
  // Gives an empty string when no note is shown, so a non-empty result also proves that the note
  // is visible.
  static QString status(QWidget* page) {
    auto* note = shown<QLabel>(page, QStringLiteral("entry-form-status-note"));
    return note ? note->text() : QString();
  }
  static QString lineText(QWidget* page, const QString& name) {
    auto* edit = shown<QLineEdit>(page, name);
    return edit ? edit->text() : QStringLiteral("<none>");
  }
  std::shared_ptr<RecentAccountsRepository> recent() { return registry_.get<RecentAccountsRepository>(); }
  // nullopt means that no password is kept for the user, which is different from keeping an empty
  // one.
  std::optional<QString> keptPassword() { return runSync(recent()->password(kUserId)); }

  di::Registry registry_;
  // Counts calls of the back callback, over all pages of the test; tests that open several pages
  // set it to zero before each.
  int backs_ = 0;
  // Declared after registry_ and so destroyed before it, which keeps the registry alive for as
  // long as a page holds a reference to it.
  std::vector<std::unique_ptr<QWidget>> windows_;
};

// One refused form: the three texts to type and the message to expect, as UTF-8.
struct Refusal {
  const char* current;
  const char* next;
  const char* confirm;
  const char* message;
};

// Adds the table's rows to the fixture; each row runs with a fresh sign-in, registry and page.
class PasswordRefusals : public AccountPagesTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PasswordRefusals, ShowTheRefusalAndSendNothing) {
  const Refusal& r = GetParam();
  auto* page = open<PasswordPage>();
  type(page, QStringLiteral("password-current"), QString::fromUtf8(r.current));
  type(page, QStringLiteral("password-new"), QString::fromUtf8(r.next));
  type(page, QStringLiteral("password-confirm"), QString::fromUtf8(r.confirm));
  press(page, QStringLiteral("entry-form-save"));
  waitUntil([&] { return !page->saving(); });
  settleLayouts();  // a new frame is shown on the next turn of the event loop
  EXPECT_EQ(status(page), QString::fromUtf8(r.message));
  // The refusal has to come from the page itself: no answer is set for this path and no request
  // may reach it.
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/user/change-password")).empty());
  EXPECT_EQ(lineText(page, QStringLiteral("password-new")), QString::fromUtf8(r.next)) << "typed text stays";
  EXPECT_EQ(backs_, 0);
}

// Each row fails on one rule. Nothing is filled in; a current password of three spaces counts as
// not filled in although the new pair is fine; "abcde" has 5 characters where 6 are needed;
// "abcdefg" and "abcdefh" are long enough but differ in the last letter.
INSTANTIATE_TEST_SUITE_P(Table, PasswordRefusals,
                         ::testing::Values(Refusal{"", "", "", "يرجى ملء جميع الحقول"},
                                           Refusal{"   ", "abcdef", "abcdef", "يرجى ملء جميع الحقول"},
                                           Refusal{"old", "abcde", "abcde", "كلمة المرور يجب ألا تقل عن 6 أحرف"},
                                           Refusal{"old", "abcdefg", "abcdefh", "تأكيد كلمة المرور غير مطابق"}));

TEST_F(AccountPagesTest, PasswordFieldsAreHiddenAndTheHintTellsTheTruth) {
  auto* page = open<PasswordPage>();
  for (const char* key : {"password-current", "password-new", "password-confirm"}) {
    auto* edit = page->findChild<QLineEdit*>(QString::fromLatin1(key));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(edit->inputMethodHints().testFlag(Qt::ImhSensitiveData));
    EXPECT_TRUE(edit->inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
  }
  // The texts of all labels are gathered so that the hint is found wherever it stands. The second
  // sentence says that passwords are not saved on this device, which would be untrue: a kept
  // password is rewritten after a change, as the next test shows.
  QStringList texts;
  for (QLabel* label : page->findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains(QString::fromUtf16(kPasswordHint)));
  EXPECT_FALSE(texts.contains(QStringLiteral("لا تُحفظ كلمات المرور على هذا الجهاز.")));
}

// A kept password is replaced by the new one; none kept, none written.
TEST_F(AccountPagesTest, SuccessfulChangeClearsGoesBackAndUpdatesOnlyAKeptPassword) {
  for (const bool kept : {true, false}) {
    // The first round leaves the new password stored, so it is dropped here; otherwise the round
    // with none kept would start with one.
    runSync(recent()->forgetPassword(kUserId));
    if (kept) runSync(recent()->savePassword(kUserId, QStringLiteral("old-secret")));
    server_.onJson("POST", "/api/user/change-password", 200, Json{{"success", true}});
    backs_ = 0;
    auto* page = open<PasswordPage>();
    type(page, QStringLiteral("password-current"), QStringLiteral("old-secret"));
    // The space at the end is part of the password. It has to reach the server and the store
    // untrimmed, and the checks below compare with it included.
    type(page, QStringLiteral("password-new"), QStringLiteral("new-secret "));
    type(page, QStringLiteral("password-confirm"), QStringLiteral("new-secret "));
    press(page, QStringLiteral("entry-form-save"));
    waitUntil([&] { return backs_ == 1; });
    settleLayouts();
    // Requests of the first round are still recorded, so the last one is this round's.
    const Json body = server_.requestsTo(QStringLiteral("/api/user/change-password")).back().json();
    EXPECT_EQ(body.value("new_password", ""), "new-secret ");
    EXPECT_EQ(lineText(page, QStringLiteral("password-current")), QString());
    EXPECT_EQ(lineText(page, QStringLiteral("password-new")), QString());
    // With a kept password the store now holds "new-secret " with its space; without one it must
    // still be empty, as a change is no consent to keep it.
    EXPECT_EQ(keptPassword(), kept ? std::optional<QString>(QStringLiteral("new-secret ")) : std::nullopt) << kept;
  }
}

TEST_F(AccountPagesTest, ServerFailureKeepsThePasswordsAndShowsTheMessage) {
  server_.onJson("POST", "/api/user/change-password", 422, Json{{"message", "كلمة المرور الحالية غير صحيحة"}});
  auto* page = open<PasswordPage>();
  type(page, QStringLiteral("password-current"), QStringLiteral("wrong"));
  type(page, QStringLiteral("password-new"), QStringLiteral("abcdefg"));
  type(page, QStringLiteral("password-confirm"), QStringLiteral("abcdefg"));
  press(page, QStringLiteral("entry-form-save"));
  // Both halves are needed: the request shows that the form passed the page's own checks, and
  // saving() being false again shows that the answer has been dealt with.
  waitUntil([&] { return !server_.requestsTo(QStringLiteral("/api/user/change-password")).empty() && !page->saving(); });
  settleLayouts();
  EXPECT_FALSE(status(page).isEmpty());
  EXPECT_EQ(lineText(page, QStringLiteral("password-current")), QStringLiteral("wrong"));
  EXPECT_EQ(backs_, 0);
}

// Both rounds use the same page, so the second press also proves that leaving the dialog by Escape
// gives back a usable delete button.
TEST_F(AccountPagesTest, DeletionDialogEscapeAndCancelSendNothing) {
  auto* page = open<DeleteAccountPage>();
  for (const bool escape : {true, false}) {
    press(page, QStringLiteral("entry-form-save"));
    // A QPointer turns null when the dialog is deleted, so the wait below can accept either a
    // hidden dialog or one already gone.
    QPointer<QDialog> dialog = page->confirmation();
    ASSERT_NE(dialog, nullptr);
    waitUntil([&] { return dialog->isVisible(); });
    if (escape) {
      QTest::keyClick(dialog, Qt::Key_Escape);
    } else {
      dialog->findChild<QPushButton*>(QStringLiteral("delete-account-cancel"))->click();
    }
    waitUntil([&] { return !dialog || !dialog->isVisible(); });
    settleLayouts();
    EXPECT_FALSE(page->saving());
  }
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/users")).empty());
  // Backing out must leave the session as it was, not merely send nothing.
  EXPECT_TRUE(std::holds_alternative<AuthSignedIn>(registry_.get<AuthCubit>()->state()));
}

TEST_F(AccountPagesTest, ConfirmedDeletionSendsEmptyTextsForgetsTheAccountAndSignsOut) {
  // The account is given both traces that it can leave on the device, a tile and a kept password,
  // so that the checks at the end have something to find missing.
  RecentAccount tile;
  tile.userId = kUserId;
  tile.name = QStringLiteral("هالة منير");
  tile.identifier = QStringLiteral("hala@office.test");
  recent()->save({tile});
  runSync(recent()->savePassword(kUserId, QStringLiteral("secret1")));
  server_.onJson("DELETE", "/api/users", 200, Json{{"message", "ok"}});
  auto* page = open<DeleteAccountPage>();
  press(page, QStringLiteral("entry-form-save"));
  page->confirmation()->findChild<QPushButton*>(QStringLiteral("delete-account-confirm"))->click();
  // The sign-out is the sign that the deletion went through; the request and the stored traces are
  // read only after it.
  waitUntil([&] { return std::holds_alternative<AuthSignedOut>(registry_.get<AuthCubit>()->state()); });
  const Json body = server_.requestsTo(QStringLiteral("/api/users")).front().json();
  // The whole body is compared: both texts must be present and empty, and any further key would
  // fail the test.
  EXPECT_EQ(body, (Json{{"leave_reason", ""}, {"recommendation", ""}}));
  EXPECT_EQ(keptPassword(), std::nullopt);
  const QList<RecentAccount> tiles = runSync(recent()->load());
  EXPECT_TRUE(std::none_of(tiles.begin(), tiles.end(), [](const RecentAccount& a) { return a.userId == kUserId; }));
}

TEST_F(AccountPagesTest, FailedDeletionStaysSignedInWithTheMessage) {
  server_.onJson("DELETE", "/api/users", 500, Json{{"message", "x"}});
  auto* page = open<DeleteAccountPage>();
  press(page, QStringLiteral("entry-form-save"));
  page->confirmation()->findChild<QPushButton*>(QStringLiteral("delete-account-confirm"))->click();
  // Waits for the request as well as for the end of saving, so the checks cannot run before the
  // failure has come back.
  waitUntil([&] { return !server_.requestsTo(QStringLiteral("/api/users")).empty() && !page->saving(); });
  settleLayouts();
  EXPECT_FALSE(status(page).isEmpty());
  EXPECT_TRUE(std::holds_alternative<AuthSignedIn>(registry_.get<AuthCubit>()->state()));
}

// A page freed while its save waits for the server: the save still ends what it owes beyond the
// page (the kept password follows the change; a deleted account is forgotten and signed out of),
// and nothing of the page is touched when the answer comes.
struct FreedPageSave {
  // Used as the suffix of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  bool deletion;
};

class FreedPageSaves : public AccountPagesTest, public ::testing::WithParamInterface<FreedPageSave> {};

TEST_P(FreedPageSaves, FinishTheirWorkAndTouchNothingOfThePage) {
  const bool deletion = GetParam().deletion;
  RecentAccount tile;
  tile.userId = kUserId;
  tile.name = QStringLiteral("هالة منير");
  tile.identifier = QStringLiteral("hala@office.test");
  recent()->save({tile});
  runSync(recent()->savePassword(kUserId, QStringLiteral("old-secret")));
  const QString path = deletion ? QStringLiteral("/api/users") : QStringLiteral("/api/user/change-password");
  if (deletion) {
    server_.onJson("DELETE", path, 200, Json{{"message", "ok"}});
  } else {
    server_.onJson("POST", path, 200, Json{{"success", true}});
  }
  // Holding starts before the page is opened, so the save is sure to be left waiting for its
  // answer.
  server_.holdAnswers(true);
  if (deletion) {
    auto* page = open<DeleteAccountPage>();
    press(page, QStringLiteral("entry-form-save"));
    page->confirmation()->findChild<QPushButton*>(QStringLiteral("delete-account-confirm"))->click();
  } else {
    auto* page = open<PasswordPage>();
    type(page, QStringLiteral("password-current"), QStringLiteral("old-secret"));
    type(page, QStringLiteral("password-new"), QStringLiteral("new-secret"));
    type(page, QStringLiteral("password-confirm"), QStringLiteral("new-secret"));
    press(page, QStringLiteral("entry-form-save"));
  }
  // One held request means that the save has reached the server and is suspended there. Only then
  // is the page freed; any earlier and the test would not cover a save in flight.
  waitUntil([&] { return server_.heldCount() == 1; });
  windows_.clear();
  server_.holdAnswers(false);
  server_.releaseHeld();

  if (deletion) {
    waitUntil([&] { return std::holds_alternative<AuthSignedOut>(registry_.get<AuthCubit>()->state()); });
    EXPECT_EQ(keptPassword(), std::nullopt);
    const QList<RecentAccount> tiles = runSync(recent()->load());
    EXPECT_TRUE(std::none_of(tiles.begin(), tiles.end(), [](const RecentAccount& a) { return a.userId == kUserId; }));
  } else {
    // The page is gone and cannot be asked about its progress, so the stored password itself is
    // polled until it changes.
    waitUntil([&] { return keptPassword() == QStringLiteral("new-secret"); });
    EXPECT_TRUE(std::holds_alternative<AuthSignedIn>(registry_.get<AuthCubit>()->state()));
  }
  // Losing the page must not make the save start again: one request went out before it was freed
  // and none may follow.
  EXPECT_EQ(server_.requestsTo(path).size(), 1u);
  EXPECT_EQ(backs_, 0) << "the freed page's way back was taken";
}

INSTANTIATE_TEST_SUITE_P(Pages, FreedPageSaves,
                         ::testing::Values(FreedPageSave{"PasswordChange", false}, FreedPageSave{"AccountDeletion", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Goes through both kinds of the page: true has to send the type "problem" and false the type
// "idea". In each round a blank message is refused first and a real one sent from the same page.
TEST_F(AccountPagesTest, SupportPagesSendTheirTypeAndRefuseBlankMessages) {
  server_.onJson("POST", "/api/feedbacks", 200, Json{{"success", true}});
  for (const auto& [problem, type] : {std::pair{true, "problem"}, std::pair{false, "idea"}}) {
    backs_ = 0;
    // Without this the first round's request would break the check that a blank message sends
    // nothing, and front() would return the wrong type.
    server_.clearRequests();
    auto* page = open<SupportPage>(problem);
    auto* edit = shown<QPlainTextEdit>(page);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    typeText(edit, QStringLiteral("   "));
    press(page, QStringLiteral("entry-form-save"));
    settleLayouts();
    auto* error = shown<QLabel>(page, QStringLiteral("entry-field-error"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), QStringLiteral("يرجى كتابة الرسالة أولاً"));
    EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/feedbacks")).empty());

    // The refused press may have put a new frame in place, so the editor found before it is not
    // used again.
    edit = shown<QPlainTextEdit>(page);
    typeText(edit, QStringLiteral("الطباعة لا تعمل"));
    press(page, QStringLiteral("entry-form-save"));
    waitUntil([&] { return backs_ == 1; });
    EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/feedbacks")).front().json().value("type", ""), type);
  }
}

// --- The legal text page.

TEST(LegalTextPage, SectionsKeepLinesAndSelectIntroductionDoesNot) {
  // The introduction has a heading and two paragraphs, which makes the 3 blocks expected below.
  // The first section has line breaks inside its text and the second a title with tags, to be
  // shown as typed.
  LegalText text;
  text.intro = {QStringLiteral("مقدمة"), QStringLiteral("فقرة أولى"), QStringLiteral("فقرة ثانية")};
  text.sections = {{QStringLiteral("1. النطاق"), QStringLiteral("سطر أول\n• بند\n• بند آخر")},
                   {QStringLiteral("2. <b>البيانات</b>"), QStringLiteral("نص")}};
  LegalTextPage page(text);
  page.resize(700, 400);
  page.show();
  settleLayouts();
  ASSERT_NE(page.introView(), nullptr);
  EXPECT_EQ(page.introView()->textInteractionFlags(), Qt::NoTextInteraction);
  EXPECT_EQ(page.introView()->document()->blockCount(), 3);
  EXPECT_TRUE(page.sectionsView()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
  const QString plain = page.sectionsView()->toPlainText();
  EXPECT_TRUE(plain.contains(QStringLiteral("سطر أول\n• بند\n• بند آخر")));
  EXPECT_TRUE(plain.contains(QStringLiteral("2. <b>البيانات</b>"))) << "titles are text, not markup";
  // As tall as its document: nothing to scroll inside the view.
  EXPECT_GE(page.sectionsView()->height(), qFloor(page.sectionsView()->document()->size().height()));
  // Selects through the cursor as a user would, to see that the text can be taken as far as the
  // last line of the first section.
  page.sectionsView()->selectAll();
  EXPECT_TRUE(page.sectionsView()->textCursor().selectedText().contains(QStringLiteral("بند آخر")));
}

// Without introduction texts there is no view at all, not an empty one; a single text gives a view
// that holds the heading alone.
TEST(LegalTextPage, IntroductionVariants) {
  LegalText none;
  none.sections = {{QStringLiteral("1. أ"), QStringLiteral("ب")}};
  EXPECT_EQ(LegalTextPage(none).introView(), nullptr);
  LegalText headingOnly = none;
  headingOnly.intro = {QStringLiteral("مقدمة")};
  LegalTextPage page(headingOnly);
  ASSERT_NE(page.introView(), nullptr);
  EXPECT_EQ(page.introView()->toPlainText(), QStringLiteral("مقدمة"));
}

// --- The screen table builds the pages with their back targets.

TEST_F(AccountPagesTest, TheTableBuildsTheAccountPagesWithTheirBackTargets) {
  // featurePage is handed no registry, so the dependencies are also set up in the global one, next
  // to the fixture's own.
  setupDependencies(di::Registry::instance());
  // One screen: its id in the table, the object name of the page to find inside the result, and
  // the screen that its back button opens; a null back skips the button's check.
  struct Row {
    const char* id;
    const char* page;
    const char* back;
  };
  for (const Row& row : {Row{"password", "password-page", "settings"}, Row{"officeProfile", "office-profile-page", "settings"},
                         Row{"deleteAccount", "delete-account-page", "settings"},
                         Row{"supportProblem", "support-page", "help"}, Row{"supportIdea", "support-page", "help"},
                         Row{"privacy", "legal-text-page", nullptr}, Row{"terms", "legal-text-page", nullptr}}) {
    QStringList opened;
    // The table gets a callback that takes a screen id, so a click on back shows up in opened as
    // the id asked for.
    QWidget* built = featurePage(QString::fromLatin1(row.id), std::nullopt, [&](const QString& id) { opened << id; });
    ASSERT_NE(built, nullptr) << row.id;
    windows_.emplace_back(built);
    QWidget* page = built->findChild<QWidget*>(QString::fromLatin1(row.page));
    ASSERT_NE(page, nullptr) << row.id;
    EXPECT_NE(built, page) << "framed";
    if (!row.back) continue;
    // The office page keeps its back button busy while it loads.
    if (auto* office = qobject_cast<OfficeProfilePage*>(page)) waitUntil([&] { return !office->loading(); });
    settleLayouts();
    auto* back = shown<QPushButton>(page, QStringLiteral("entry-form-back"));
    ASSERT_NE(back, nullptr);
    back->click();
    // The whole list is compared, so the click must ask for exactly one screen.
    EXPECT_EQ(opened, QStringList{QString::fromLatin1(row.back)}) << row.id;
  }
}

}  // namespace
}  // namespace corvel
