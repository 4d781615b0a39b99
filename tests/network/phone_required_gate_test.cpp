/*
 * Drives the gate that asks a signed-in user for a missing phone number. A shown gate requests the
 * user's info; when the answer holds no number a dialog opens, and its save checks the typed text,
 * posts it and closes on success. The tests set the server's answers first, then show the gate and
 * wait for the dialog, since it opens after a round trip. Windows still open at the end are
 * deleted in TearDown.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "corvel/features/auth/domain/phone_requirement_use_cases.h"
#include "corvel/features/auth/presentation/widgets/phone_required_gate.h"
#include "tests/network/auth_fixture.h"
#include "tests/support/glyph_coverage.h"
#include "tests/support/widget_driving.h"

namespace corvel {
namespace {

using testing::waitUntil;

class PhoneRequiredGateTest : public testing::NetworkTest {
 protected:
  void TearDown() override {
    // A gate's dialog is a window of its own and goes with the gate.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) windows.append(w);
    // Deleting one window can delete others in the list, such as a gate's dialog; QPointer turns
    // those entries null, and deleting null does nothing.
    for (const QPointer<QWidget>& w : windows) delete w.data();
    QCoreApplication::processEvents();
    // Last, so that no widget is left alive when the API client and the databases are reset.
    NetworkTest::TearDown();
  }
  // The owner has no number anywhere; saving answers with `saveStatus`.
  void serverWithoutPhone(int saveStatus = 200, Json saveBody = Json{{"success", true}}) {
    server_.handler = [saveStatus, saveBody](const testing::RecordedRequest& request)
        -> std::optional<testing::CannedAnswer> {
      if (request.path == QLatin1String("/api/user/info"))
        return testing::CannedAnswer::json(200, Json{{"success", true}, {"data", Json{{"phone_number", nullptr}}}});
      if (request.path == QLatin1String("/api/user/phone")) return testing::CannedAnswer::json(saveStatus, saveBody);
      return std::nullopt;
    };
  }
  PhoneRequiredGate* showGate(std::function<void()> signOut = {}) {
    // The gate has no parent and showGate keeps no owner for it; TearDown finds it among the
    // top-level windows.
    auto* gate = new PhoneRequiredGate(SessionUser::fromUserInfo(testing::ownerInfo(17)["data"], std::nullopt),
                                       std::move(signOut), new QLabel(QStringLiteral("home")), useCases_);
    gate->show();
    return gate;
  }
  PhoneRequiredDialog* waitForDialog(PhoneRequiredGate* gate) {
    waitUntil([gate] { return gate->dialog() && gate->dialog()->isVisible(); });
    return gate->dialog();
  }
  void typeAndSave(PhoneRequiredDialog* dialog, const QString& text) {
    // Text from an earlier attempt may still be in the field, and new keys would be added to it.
    dialog->field()->clear();
    testing::typeText(dialog->field(), text);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  }
  std::shared_ptr<PhoneRequirementUseCases> useCases_ =
      std::make_shared<PhoneRequirementUseCases>(std::make_shared<PhoneRequirementRepository>());
};

TEST_F(PhoneRequiredGateTest, EscapeLeavesTheDialogOpenAndAValidNumberIsSentWithoutSeparators) {
  serverWithoutPhone();
  PhoneRequiredGate* gate = showGate();
  PhoneRequiredDialog* dialog = waitForDialog(gate);
  EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(dialog->field()->layoutDirection(), Qt::LeftToRight);
  // Escape and a direct reject() are both tried, since either would close an ordinary QDialog.
  QTest::keyClick(dialog->field(), Qt::Key_Escape);
  dialog->reject();
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialog->isVisible());

  // A successful save may delete the dialog, so the wait goes through a QPointer instead of the
  // raw pointer.
  QPointer<PhoneRequiredDialog> watched(dialog);
  typeAndSave(dialog, QStringLiteral("010 1234-5678"));
  waitUntil([&] { return !watched || !watched->isVisible(); });
  const auto posts = server_.requestsTo(QStringLiteral("/api/user/phone"));
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts.front().json()["phone_number"], "01012345678");
  EXPECT_TRUE(gate->child()->isVisible());
}

TEST_F(PhoneRequiredGateTest, RefusedNumbersShowTheirTextAndSendNothing) {
  struct Row {
    const char* typed;
    const char* message;
  };
  serverWithoutPhone();
  PhoneRequiredDialog* dialog = waitForDialog(showGate());
  // The first number has 11 digits but starts with 013; the second starts with 010 but has 12
  // digits, so each breaks one rule.
  for (const Row& row : {Row{"01312345678", "يجب أن يبدأ رقم الهاتف بـ 010 أو 011 أو 012 أو 015 أو 02"},
                         Row{"010123456789", "رقم الهاتف يجب أن يكون 11 رقمًا"}}) {
    SCOPED_TRACE(row.typed);
    typeAndSave(dialog, QString::fromUtf8(row.typed));
    EXPECT_EQ(dialog->fieldError()->text(), QString::fromUtf8(row.message));
    EXPECT_FALSE(dialog->fieldError()->isHidden());
    EXPECT_FALSE(dialog->saving());
  }
  // Lets the event loop run once, so that a request sent by mistake could reach the server before
  // the count.
  QCoreApplication::processEvents();
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/user/phone")).empty());
}

TEST_F(PhoneRequiredGateTest, AServerFailureShowsUnderTheFieldAndTheNextSaveClearsItFirst) {
  // Status 200 with success false still counts as a failure, and as the body has no message the
  // dialog shows its own text.
  serverWithoutPhone(200, Json{{"success", false}});
  PhoneRequiredDialog* dialog = waitForDialog(showGate());
  typeAndSave(dialog, QStringLiteral("01012345678"));
  // Read right after the click, before the answer can be processed, while the controls are still
  // locked against a second save or a sign-out.
  EXPECT_FALSE(dialog->saveButton()->isEnabled());
  EXPECT_FALSE(dialog->signOutButton()->isEnabled());
  EXPECT_FALSE(dialog->field()->isEnabled());
  waitUntil([&] { return !dialog->saving(); });
  EXPECT_EQ(dialog->fieldError()->text(), QStringLiteral("تعذّر حفظ رقم الهاتف"));
  EXPECT_TRUE(dialog->saveButton()->isEnabled());
  EXPECT_TRUE(dialog->signOutButton()->isEnabled());
  EXPECT_TRUE(dialog->field()->isEnabled());
  EXPECT_EQ(dialog->field()->text(), QStringLiteral("01012345678"));

  EXPECT_EQ(testing::uncoveredCharacters(testing::shownTexts(dialog)), QStringList());

  // While the second attempt runs, the old failure is gone.
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog->saving());
  EXPECT_TRUE(dialog->fieldError()->isHidden());
  waitUntil([&] { return !dialog->saving(); });
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/user/phone")).size(), 2u);
}

TEST_F(PhoneRequiredGateTest, SigningOutClosesTheDialogBeforeTheAction) {
  serverWithoutPhone();
  // Stays empty if the action does not run, so comparing with false fails both for a missed call
  // and for a dialog still open.
  std::optional<bool> dialogOpenAtSignOut;
  // Declared ahead because the lambda reads it by reference when the button is clicked, after
  // showGate has returned.
  PhoneRequiredGate* gate = nullptr;
  gate = showGate([&] { dialogOpenAtSignOut = gate->dialog() && gate->dialog()->isVisible(); });
  PhoneRequiredDialog* dialog = waitForDialog(gate);
  QTest::mouseClick(dialog->signOutButton(), Qt::LeftButton);
  EXPECT_EQ(dialogOpenAtSignOut, false);
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/user/phone")).empty());
}

TEST_F(PhoneRequiredGateTest, AGateClosedBeforeTheAnswerOpensNothing) {
  serverWithoutPhone();
  // Deleted before the event loop can deliver the answer. The request still reaches the server,
  // and the 20 waits of 5 ms that follow give a late dialog time to appear.
  delete showGate();
  waitUntil([&] { return !server_.requestsTo(QStringLiteral("/api/user/info")).empty(); });
  for (int i = 0; i < 20; ++i) QTest::qWait(5);
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<PhoneRequiredDialog*>(w), nullptr);
}

}  // namespace
}  // namespace corvel
