/*
 * Drives the payment dialog through its real widgets: a test queues the server's answers, opens
 * the dialog for request 9, clicks buttons found by object name, and checks the visible buttons,
 * texts, held state and outcome. The work is asynchronous, so a wait on the state, the outcome or
 * a widget comes between a click and the check of its result. Answers queued for one path are used
 * in order, which is how successive confirmations get different results. The last test opens the
 * dialog from the request detail panel and so uses none of the helpers built on dialog_.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include "corvel/features/delegation_note/presentation/cubit/payment_cubit.h"
#include "corvel/features/delegation_note/presentation/pages/payment_dialog.h"
#include "corvel/features/delegation_note/presentation/pages/request_detail_panel.h"
#include "tests/network/cooperation_fixture.h"
#include "tests/network/form_parts.h"

namespace corvel {
namespace cooperation_test {

using testing::formParts;

// The id 9 in these paths must match the id given to PaymentDialog and RequestDetailPanel below,
// or the queued answers would belong to another request.
constexpr char kInfo[] = "/api/delegation/requests/9/payment";
constexpr char kManual[] = "/api/delegation/requests/9/payment/manual";
constexpr char kInitiate[] = "/api/delegation/requests/9/payment/paymob/initiate";
constexpr char kConfirm[] = "/api/delegation/requests/9/payment/paymob/confirm";

class PaymentDialogTest : public CooperationPageTest {
 protected:
  // The dialog was built on the base fixture's registry_, so it is destroyed before the base tears
  // down what it uses.
  void TearDown() override {
    dialog_.reset();
    CooperationPageTest::TearDown();
  }

  // The two flags decide which ways to pay the dialog offers. The amount is text with a fraction,
  // to exercise both parsing and rounding, and x_pay is a method key for which the dialog has no
  // label.
  void serveInfo(bool paymob = true, bool manual = true) {
    Json info{{"amount", "350.5"},
              {"manual_methods", Json::array({"vodafone_cash", "x_pay"})},
              {"paymob_available", paymob},
              {"manual_available", manual}};
    server_.onJson("GET", QString::fromLatin1(kInfo), 200, ok(info));
  }
  PaymentDialog* openDialog() {
    dialog_ = std::make_unique<PaymentDialog>(9, registry_);
    dialog_->show();
    return dialog_.get();
  }
  // Finds the visible button of that name, or null. Pending events run first so that widgets
  // rebuilt after a state change are the ones searched. Most callers use the result unchecked, so
  // a button that is not shown ends the test hard.
  QPushButton* action(const char* key) {
    QCoreApplication::processEvents();
    for (QPushButton* b : dialog_->findChildren<QPushButton*>(QString::fromLatin1(key)))
      if (b->isVisibleTo(dialog_.get())) return b;
    return nullptr;
  }
  // Names the visible payment buttons, sorted so that a comparison does not depend on the layout.
  // The receipt picker is left out, which keeps the expected lists to closing, submitting, paying
  // and confirming.
  QStringList actions() {
    QCoreApplication::processEvents();
    QStringList keys;
    for (QPushButton* b : dialog_->findChildren<QPushButton*>())
      if (b->isVisibleTo(dialog_.get()) && b->objectName().startsWith(u"payment-") && b->objectName() != u"payment-receipt")
        keys << b->objectName();
    keys.sort();
    return keys;
  }
  // Gives an empty string when no visible label has the name, which is how a test checks that a
  // text is absent.
  QString text(const char* key) {
    QCoreApplication::processEvents();
    for (QLabel* l : dialog_->findChildren<QLabel*>(QString::fromLatin1(key)))
      if (l->isVisibleTo(dialog_.get())) return l->text();
    return {};
  }
  // The last event pass lets the widgets catch up with the state that was waited for, before the
  // test reads them.
  void waitForState(const std::function<bool(const PaymentState&)>& test) {
    waitUntil([&] { return test(dialog_->holder()->state()); });
    QCoreApplication::processEvents();
  }
  // Returns at once if the state already is an S, so it cannot detect a change from one S to
  // another; such a step needs waitForState with a finer condition.
  template <typename S>
  void waitFor() {
    waitForState([](const PaymentState& s) { return std::holds_alternative<S>(s); });
  }

  std::unique_ptr<PaymentDialog> dialog_;
  QTemporaryDir files_;
};

TEST_F(PaymentDialogTest, ManualProofNeedsAMethodAndAReceiptAndClosesWithTrue) {
  serveInfo();
  server_.onJson("POST", QString::fromLatin1(kManual), 200, Json{{"success", true}});
  openDialog();
  waitFor<PaymentLoaded>();
  // 350.5 from the server is shown as a whole number, rounded up to 351.
  EXPECT_EQ(text("payment-amount"), QStringLiteral("المبلغ: 351 ج.م"));
  EXPECT_EQ(actions(), (QStringList{QStringLiteral("payment-close"), QStringLiteral("payment-manual-submit"), QStringLiteral("payment-paymob")}));
  auto* methods = dialog_->findChild<QComboBox*>(QStringLiteral("payment-method"));
  ASSERT_EQ(methods->count(), 2);
  EXPECT_EQ(methods->itemText(0), QStringLiteral("كاش"));
  EXPECT_EQ(methods->itemText(1), QStringLiteral("x_pay"));  // a key outside the table shows as itself
  // No method is chosen in advance, so submitting stays disabled until the user picks one.
  EXPECT_EQ(methods->currentIndex(), -1);
  EXPECT_FALSE(action("payment-manual-submit")->isEnabled());

  methods->setCurrentIndex(0);
  // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so the
  // test emits it itself.
  emit methods->activated(0);
  testing::typeText(dialog_->findChild<QLineEdit*>(QStringLiteral("payment-transaction-ref")), QStringLiteral("  TX-1 "));
  EXPECT_FALSE(action("payment-manual-submit")->isEnabled());  // no receipt yet
  const QString receipt = files_.filePath(QStringLiteral("r.jpg"));
  QFile out(receipt);
  out.open(QIODevice::WriteOnly);
  out.write("jpeg");
  out.close();
  // One answer of the file picker for each of the two clicks below. Both name the same file, and
  // the second is kept as well, giving a count of 2 and two proof_image[] parts.
  dialogs_->files << QStringList{receipt} << QStringList{receipt};
  for (int i = 0; i < 2; ++i) {
    QTest::mouseClick(action("payment-receipt"), Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  waitUntil([&] { return action("payment-receipt")->text() == u"2 صورة"; });
  ASSERT_TRUE(action("payment-manual-submit")->isEnabled());
  QTest::mouseClick(action("payment-manual-submit"), Qt::LeftButton);
  // The outcome is empty while the dialog is open and gets its value when it closes.
  waitUntil([&] { return dialog_->outcome().has_value(); });
  EXPECT_EQ(dialog_->outcome(), true);
  QStringList names;
  QString method;
  // Names are gathered in the order sent, so the comparison below checks the order too. The method
  // goes out as its key, not as the label shown in the list.
  for (const auto& part : formParts(server_.requestsTo(QString::fromLatin1(kManual)).front())) {
    names << part.name;
    if (part.name == u"payment_method") method = QString::fromUtf8(part.bytes);
  }
  EXPECT_EQ(method, QStringLiteral("vodafone_cash"));
  EXPECT_EQ(names, (QStringList{QStringLiteral("payment_method"), QStringLiteral("transaction_ref"), QStringLiteral("proof_image[]"),
                                QStringLiteral("proof_image[]")}));  // no blank sender phone
}

TEST_F(PaymentDialogTest, OnlinePaymentOpensThePageAndIsConfirmedByTheUser) {
  serveInfo(true, false);
  server_.onJson("POST", QString::fromLatin1(kInitiate), 200, ok(Json{{"iframe_url", "https://accept.paymob.com/iframe/1"}}));
  // One answer for each of the four clicks on confirm: "Approved" with a capital, no status at
  // all, a 500, then "approved". Only the last closes the dialog, so the status is compared with
  // its case.
  server_.onJson("POST", QString::fromLatin1(kConfirm), 200, ok(Json{{"payment_status", "Approved"}}));
  server_.onJson("POST", QString::fromLatin1(kConfirm), 200, ok(Json::object()));
  server_.onJson("POST", QString::fromLatin1(kConfirm), 500, Json{{"success", false}, {"message", "تعذّر التأكيد"}});
  server_.onJson("POST", QString::fromLatin1(kConfirm), 200, ok(Json{{"payment_status", "approved"}}));
  openDialog();
  waitFor<PaymentLoaded>();
  EXPECT_EQ(actions(), (QStringList{QStringLiteral("payment-close"), QStringLiteral("payment-paymob")}));
  // With manual payment unavailable its section is not built at all, rather than just hidden.
  EXPECT_EQ(dialog_->findChild<QWidget*>(QStringLiteral("payment-manual")), nullptr);
  QTest::mouseClick(action("payment-paymob"), Qt::LeftButton);
  waitFor<PaymentPaymobReady>();
  EXPECT_EQ(browser_->opened, QList<QUrl>{QUrl(QStringLiteral("https://accept.paymob.com/iframe/1"))});
  EXPECT_EQ(actions(), (QStringList{QStringLiteral("payment-close"), QStringLiteral("payment-confirm")}));

  QTest::mouseClick(action("payment-confirm"), Qt::LeftButton);
  waitFor<PaymentPending>();
  EXPECT_EQ(text("payment-text"), QStringLiteral("الدفع لم يكتمل بعد (Approved). أعد التأكيد بعد قليل."));
  QTest::mouseClick(action("payment-confirm"), Qt::LeftButton);
  // The state is PaymentPending already from the first click, so the wait must look for the
  // missing status to tell the second answer from the first.
  waitForState([](const PaymentState& s) { return std::holds_alternative<PaymentPending>(s) && !std::get<PaymentPending>(s).status; });
  EXPECT_EQ(text("payment-text"), QStringLiteral("الدفع لم يكتمل بعد. أعد التأكيد بعد قليل."));
  QTest::mouseClick(action("payment-confirm"), Qt::LeftButton);
  waitFor<PaymentError>();
  EXPECT_EQ(text("payment-error"), QStringLiteral("تعذّر التأكيد"));
  ASSERT_NE(action("payment-confirm"), nullptr);  // a user who paid on the page may still confirm
  QTest::mouseClick(action("payment-confirm"), Qt::LeftButton);
  waitUntil([&] { return dialog_->outcome().has_value(); });
  EXPECT_EQ(dialog_->outcome(), true);
  EXPECT_EQ(browser_->opened.size(), 1);  // opened once
}

TEST_F(PaymentDialogTest, RefusedPaymentPageOpensNothingAndSaysSo) {
  serveInfo(true, false);
  // The server reports success here, but the page is on another host than in the other tests; the
  // dialog has to refuse it by itself.
  server_.onJson("POST", QString::fromLatin1(kInitiate), 200, ok(Json{{"iframe_url", "https://pay.other.example/x"}}));
  openDialog();
  waitFor<PaymentLoaded>();
  QTest::mouseClick(action("payment-paymob"), Qt::LeftButton);
  waitFor<PaymentError>();
  EXPECT_EQ(text("payment-error"), QStringLiteral("تعذّر فتح صفحة الدفع"));
  // The payment information loaded earlier survives the error, so the amount stays visible and the
  // user can try again.
  EXPECT_EQ(text("payment-amount"), QStringLiteral("المبلغ: 351 ج.م"));
  EXPECT_TRUE(browser_->opened.isEmpty());
  EXPECT_EQ(actions(), (QStringList{QStringLiteral("payment-close"), QStringLiteral("payment-paymob")}));
}

TEST_F(PaymentDialogTest, InformationThatCannotBeReadLeavesOnlyClose) {
  server_.onJson("GET", QString::fromLatin1(kInfo), 404, Json{{"success", false}, {"message", "الطلب غير موجود"}});
  openDialog();
  waitFor<PaymentError>();
  EXPECT_EQ(text("payment-error"), QStringLiteral("الطلب غير موجود"));
  // Nothing was loaded before this error, so there is no amount to show and no way to pay to
  // offer.
  EXPECT_EQ(text("payment-amount"), QString());
  EXPECT_EQ(actions(), QStringList{QStringLiteral("payment-close")});
}

TEST_F(PaymentDialogTest, ClosingDuringAConfirmationGivesFalseAndTheLateAnswerChangesNothing) {
  serveInfo(true, false);
  server_.onJson("POST", QString::fromLatin1(kInitiate), 200, ok(Json{{"iframe_url", "https://accept.paymob.com/iframe/2"}}));
  // The answer is held back for 300 ms, so that closing happens while the confirmation is still
  // under way.
  server_.on("POST", QString::fromLatin1(kConfirm), CannedAnswer::json(200, ok(Json{{"payment_status", "approved"}}), 300));
  openDialog();
  waitFor<PaymentLoaded>();
  QTest::mouseClick(action("payment-paymob"), Qt::LeftButton);
  waitFor<PaymentPaymobReady>();
  QTest::mouseClick(action("payment-confirm"), Qt::LeftButton);
  waitFor<PaymentSubmitting>();
  EXPECT_EQ(actions(), QStringList{QStringLiteral("payment-close")});
  QTest::mouseClick(action("payment-close"), Qt::LeftButton);
  EXPECT_EQ(dialog_->outcome(), false);
  waitUntil([&] { return !server_.requestsTo(QString::fromLatin1(kConfirm)).empty(); });
  // Longer than the 300 ms delay, counted from the moment the server has the request, so the
  // approval has had time to arrive before the last checks.
  QTest::qWait(400);
  EXPECT_EQ(dialog_->outcome(), false);
  // The held state stays as it was at closing: the late approval moves it no further.
  EXPECT_TRUE(std::holds_alternative<PaymentSubmitting>(dialog_->holder()->state()));
}

// The detail's pay button: a confirmed payment loads the detail again and reloads the page's lists.
TEST_F(PaymentDialogTest, PaidRequestIsLoadedAgain) {
  // Two answers for the same path: the first load may pay, the load after payment may not, which
  // is what removes the pay button at the end.
  server_.onJson("GET", "/api/delegation/requests/9", 200, ok(requestRow(9, {{"can_pay", true}})));
  server_.onJson("GET", "/api/delegation/requests/9", 200, ok(requestRow(9, {{"can_pay", false}})));
  serveInfo(true, false);
  server_.onJson("POST", QString::fromLatin1(kInitiate), 200, ok(Json{{"iframe_url", "https://accept.paymob.com/iframe/3"}}));
  server_.onJson("POST", QString::fromLatin1(kConfirm), 200, ok(Json{{"payment_status", "approved"}}));
  int changed = 0;
  // The panel creates its own dialog, so dialog_ stays null in this test and action(), text() and
  // waitFor() must not be called.
  RequestDetailPanel panel(9, registry_, {}, [&] { ++changed; });
  panel.show();
  waitUntil([&] { return panel.findChild<QPushButton*>(QStringLiteral("request-pay")) != nullptr; });
  QPushButton* pay = panel.findChild<QPushButton*>(QStringLiteral("request-pay"));
  ASSERT_NE(panel.findChild<QPushButton*>(QStringLiteral("request-cancel")), nullptr);
  QTest::mouseClick(pay, Qt::LeftButton);
  PaymentDialog* dialog = nullptr;
  // The child is looked up again on each poll, since it exists only some time after the click.
  waitUntil([&] {
    dialog = panel.findChild<PaymentDialog*>();
    return dialog && std::holds_alternative<PaymentLoaded>(dialog->holder()->state());
  });
  QCoreApplication::processEvents();
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("payment-paymob")), Qt::LeftButton);
  waitUntil([&] { return std::holds_alternative<PaymentPaymobReady>(dialog->holder()->state()); });
  QCoreApplication::processEvents();
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("payment-confirm")), Qt::LeftButton);
  waitUntil([&] { return changed == 1; });
  const auto shown = [&](const QString& name) {
    for (QWidget* w : panel.findChildren<QWidget*>(name))
      if (w->isVisibleTo(&panel)) return true;
    return false;
  };
  // The two requests are the first load and the one after payment. The payment paths share this
  // prefix but are counted separately, so exactly 2 is expected.
  waitUntil([&] { return server_.requestsTo(QStringLiteral("/api/delegation/requests/9")).size() == 2 &&
                         shown(QStringLiteral("request-detail")) && !shown(QStringLiteral("request-pay")); });
}

}  // namespace cooperation_test
}  // namespace corvel
