/*
 * Drives the cooperation request forms (session, lawsuit and prosecution) as a user would, by
 * typing, choosing and clicking, and then checks the multipart requests that reach the test server
 * and the state the page ends in. The fixture finds widgets by object name and waits for them,
 * since the lists come from the server and an answer may redraw the form. A test first registers
 * its answers, then opens the page, fills the form and sends it. File choices are queued in the
 * scripted dialogs before the button that asks for them is clicked. The lawsuit and prosecution
 * fixtures build on the session one, and the last test checks shared helpers without a page.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "corvel/core/services/desktop_file_picker.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/widgets/entry_form_shell.h"
#include "desktop_workspace/src/entry_form/entry_form_layout.h"
#include "corvel/features/delegation_note/presentation/pages/cooperation_form_page.h"
#include "corvel/features/delegation_note/presentation/pages/cooperation_forms.h"
#include "tests/network/cooperation_fixture.h"
#include "tests/network/form_parts.h"

namespace corvel {
namespace cooperation_test {

using testing::FormPart;
using testing::formParts;
using testing::typeText;

class CooperationFormsTest : public CooperationPageTest {
 protected:
  // Writes a real file into the test's temporary directory and returns its path, ready to be
  // queued in the scripted dialogs. The bytes matter: the tests find them again in the uploaded
  // part. Using a name twice overwrites the earlier file.
  QString file(const QString& name, const QByteArray& bytes) {
    const QString path = files_.filePath(name);
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    return path;
  }

  // The object name belongs to the decorated wrapper, while typing needs the editor inside it. A
  // missing field is recorded as a test failure and gives null, which typeInto skips and textOf
  // turns into an empty string.
  QWidget* inputOf(const QString& field) {
    auto* decorated = waitFor<DecoratedField>(field);
    if (!decorated) {
      ADD_FAILURE() << "no field " << field.toStdString();
      return nullptr;
    }
    return decorated->input();
  }
  void typeInto(const QString& field, const QString& text) {
    if (QWidget* input = inputOf(field)) typeText(input, text);
  }
  // Fields may be single-line or multi-line editors, so both are tried. qobject_cast accepts null,
  // and any other kind of input reads as empty.
  QString textOf(const QString& field) {
    QWidget* input = inputOf(field);
    if (auto* line = qobject_cast<QLineEdit*>(input)) return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(input)) return plain->toPlainText();
    return {};
  }
  // Waits for the drop-down to hold the entry: its list may still be on its way.
  void choose(const QString& combo, int index) {
    QComboBox* box = nullptr;
    waitUntil([&] {
      box = find<QComboBox>(combo);
      return box && box->count() > index;
    });
    // Setting the index from code doesn't emit activated, which Qt reserves for a choice made by
    // the user. It is emitted by hand so that code listening for a user's choice runs too.
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  QPushButton* button(const QString& name) { return waitFor<QPushButton>(name); }
  // The files a file block lists; none while the block is not shown.
  QStringList pathsOf(const QString& block) {
    // Looks once instead of waiting, so it can be polled inside waitUntil. Each call finds the
    // block anew, because a redraw may have replaced it.
    QWidget* shown = find(block);
    return shown ? shown->property("paths").toStringList() : QStringList();
  }
  // Compares the whole text of a visible label; a label that merely contains the text doesn't
  // count.
  bool shows(const QString& text) {
    for (QLabel* label : page_->findChildren<QLabel*>())
      if (label->isVisibleTo(page_.get()) && label->text() == text) return true;
    return false;
  }
  QStringList missingTags() { return waitFor(QStringLiteral("session-summary"))->property("missing").toStringList(); }
  // nth counts from zero among the requests to this path. With too few requests the list is empty,
  // and field() then answers with its marker for an absent part.
  QList<FormPart> partsOf(const QString& path, int nth = 0) {
    const auto sent = server_.requestsTo(path);
    if (int(sent.size()) <= nth) return {};
    return formParts(sent[nth]);
  }
  // The marker keeps a part that was not sent apart from one sent empty. If a name occurs more
  // than once, the first part is returned.
  static QString field(const QList<FormPart>& parts, const QString& name) {
    for (const FormPart& part : parts)
      if (part.name == name) return QString::fromUtf8(part.bytes);
    return QStringLiteral("<absent>");
  }

  // The platform's one court with one circuit that sits on Thursdays; today is Monday 14 December.
  // The answers follow the fee and configuration of the moment, so a test may change them.
  void serveCourts(double fee = 350, Json config = Json::object()) {
    fee_ = fee;
    config_ = std::move(config);
    // The handler reads fee_ and config_ when a request arrives, not when it is installed.
    // Returning nullopt leaves the request to the answers registered by path, such as the payment
    // configuration below or a test's POST answers.
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (request.method != u"GET") return std::nullopt;
      if (request.path == u"/api/delegation/dashboard") {
        // Adds the config block, which the plain dashboard registered by open() lacks.
        Json withConfig = dashboard(Json::array({sessionService({{"price", 350}})}));
        withConfig["config"] = config_;
        return CannedAnswer::json(200, ok(withConfig));
      }
      if (request.path == u"/api/delegation/courts") {
        Json court{{"id", 4}, {"name", "محكمة شمال"}};
        return CannedAnswer::json(200, ok(Json::array({court})));
      }
      if (request.path == u"/api/delegation/courts/4/departments") {
        // Ids 4 and 8 given here come back in the tests as court_id and department_id, and the
        // court's id is also part of the circuit drop-down's object name.
        Json circuit{{"id", 8}, {"name", "الدائرة 3"}, {"working_days", Json::array({"thursday"})},
                     {"session_period", "am"}, {"session_fee", fee_}};
        return CannedAnswer::json(200, ok(Json::array({circuit})));
      }
      return std::nullopt;
    };
    // With a single account in the list, its method is the one the tests find already selected.
    Json account{{"method", "vodafone_cash"}, {"value", "01000000000"}};
    Json details{{"account_holder", "مكتب المنصة"}, {"accounts", Json::array({account})}};
    Json payment{{"mode", "manual"}, {"manual_details", details}};
    server_.onJson("GET", "/api/delegation/payment-config", 200, ok(payment));
  }
  // The court must come first: the circuit drop-down is named after the chosen court's id, 4, and
  // its entries come from that court's own request. The helper returns once the circuit's details
  // are shown, so the fee is known by then.
  void chooseListedCourt() {
    choose(QStringLiteral("court-null-1"), 0);
    choose(QStringLiteral("dept-4-null"), 0);
    waitFor(QStringLiteral("session-circuit-info"));
  }
  // Date fields are found by type rather than by name, so the date goes into each one visible at
  // the moment. The caller must have the form on screen already, since this part doesn't wait.
  void fillCase(const QString& date, const QString& year) {
    const auto dates = page_->findChildren<EntryDateField*>();
    for (EntryDateField* d : dates)
      if (d->isVisibleTo(page_.get())) typeText(d->lineEdit(), date);
    typeInto(QStringLiteral("session-case-number"), QStringLiteral("15"));
    typeInto(QStringLiteral("session-case-year"), year);
    typeInto(QStringLiteral("session-required-action"), QStringLiteral("حضور وتأجيل"));
  }

  // Deleted with the fixture, after TearDown has destroyed the page, so the files exist for as
  // long as a form may still read them.
  QTemporaryDir files_;
  double fee_ = 350;
  Json config_ = Json::object();
};

// --- Session request form.

TEST_F(CooperationFormsTest, ListedCourtWithReceiptGoesWithItsProofAndOpensTheNewRequest) {
  serveCourts();
  server_.onJson("POST", "/api/delegation/requests/session", 200, ok(Json{{"id", 55}, {"reference_number", "S-55"}}));
  server_.onJson("GET", "/api/delegation/requests/55", 200, ok(requestRow(55)));
  open(CooperationView::services, CooperationForm::Session);
  chooseListedCourt();
  QWidget* receipts = waitFor(QStringLiteral("session-receipts"));  // a fee and manual transfers: the payment step
  ASSERT_NE(receipts, nullptr);
  EXPECT_TRUE(waitFor<QRadioButton>(QStringLiteral("payment-vodafone_cash"))->isChecked());  // the first account
  // 17 December is the Thursday three days after the fixture's Monday. It is thus both a day on
  // which the circuit sits and the earliest day the form accepts.
  fillCase(QStringLiteral("2026-12-17"), QStringLiteral("٢٠٢٤"));
  // Everything else is filled in, so the receipt is the one thing left that holds back the send
  // button.
  EXPECT_EQ(missingTags(), QStringList{QStringLiteral("صورة إيصال التحويل")});
  EXPECT_FALSE(button(QStringLiteral("entry-form-save"))->isEnabled());

  // Queued before the click, because the scripted dialog takes its list when it is opened. With
  // nothing queued it would return no files, like a cancelled dialog.
  dialogs_->files << QStringList{file(QStringLiteral("r.jpg"), "jpeg")};
  QTest::mouseClick(waitFor(QStringLiteral("session-receipts"))->findChild<QPushButton*>(QStringLiteral("files-add")), Qt::LeftButton);
  waitUntil([&] { return pathsOf(QStringLiteral("session-receipts")).size() == 1; });
  EXPECT_EQ(dialogs_->filters.value(0), desktop_file_picker::nameFilter(QStringLiteral("صور"), {"jpg", "jpeg", "png", "webp"}));
  QPushButton* send = button(QStringLiteral("entry-form-save"));
  EXPECT_EQ(send->text(), QStringLiteral("أرسل الطلب والإيصال"));
  ASSERT_TRUE(send->isEnabled());
  QTest::mouseClick(send, Qt::LeftButton);

  // 55 is the id in the answer to the POST, so reaching it shows that the page took the new
  // request from the server's reply.
  waitUntil([&] { return page_->openRequestId() == 55; });
  const QList<FormPart> parts = partsOf(QStringLiteral("/api/delegation/requests/session"));
  EXPECT_EQ(field(parts, QStringLiteral("court_id")), QStringLiteral("4"));
  EXPECT_EQ(field(parts, QStringLiteral("department_id")), QStringLiteral("8"));
  EXPECT_EQ(field(parts, QStringLiteral("session_date")), QStringLiteral("2026-12-17"));
  EXPECT_EQ(field(parts, QStringLiteral("case_year")), QStringLiteral("2024"));  // typed in Arabic-Indic digits
  EXPECT_EQ(field(parts, QStringLiteral("payment_method")), QStringLiteral("vodafone_cash"));
  EXPECT_EQ(field(parts, QStringLiteral("proof_image[]")), QStringLiteral("jpeg"));
  EXPECT_FALSE(page_->form().has_value());
  EXPECT_EQ(page_->view(), CooperationView::requests);
  EXPECT_NE(waitFor(QStringLiteral("request-detail")), nullptr);
}

// Covers a court that is not in the list. It is sent with court_id "other" and the typed names,
// and as no fee is known, neither a payment step nor a payment method goes with it.
TEST_F(CooperationFormsTest, AnotherCourtGoesByNameWithTheTypedDayWrittenAsTheCalendarDay) {
  Json config{{"session_allow_other_court", true}};
  serveCourts(350, config);
  // The dashboard, which says whether another court may be named, answers after the courts: the
  // form offers that court once it has.
  const auto served = server_.handler;
  // Wraps the handler that serveCourts installed. The copy is captured by value, as assigning to
  // server_.handler replaces the original. Only the dashboard is held back by 400 ms; the other
  // answers keep their pace.
  server_.handler = [served](const RecordedRequest& request) {
    std::optional<CannedAnswer> answer = served(request);
    if (answer && request.path == u"/api/delegation/dashboard") answer->delayMs = 400;
    return answer;
  };
  server_.onJson("POST", "/api/delegation/requests/session", 200, ok(Json{{"id", 56}, {"reference_number", "S-56"}}));
  open(CooperationView::services, CooperationForm::Session);
  QComboBox* courts = nullptr;
  // Two entries means the one listed court plus the offer of another, which appears only when the
  // late dashboard has been applied. The box is looked up on every pass because that update may
  // replace it.
  waitUntil([&] {
    courts = find<QComboBox>(QStringLiteral("court-null-1"));
    return courts && courts->count() == 2;
  });
  EXPECT_EQ(courts->itemText(1), QStringLiteral("محكمة أخرى"));
  choose(QStringLiteral("court-null-1"), 1);
  // The surrounding blanks are deliberate: the name is expected to arrive trimmed.
  typeInto(QStringLiteral("session-other-court"), QStringLiteral(" محكمة بنها "));
  typeInto(QStringLiteral("session-other-department"), QStringLiteral("الدائرة 2"));
  fillCase(QStringLiteral("5/6/2025"), QStringLiteral("2024"));  // any day: only its form is checked here
  EXPECT_EQ(find(QStringLiteral("session-receipts")), nullptr);  // no fee, no payment step
  EXPECT_TRUE(shows(QStringLiteral("تُسعَّر بعد المراجعة")));
  QTest::mouseClick(button(QStringLiteral("entry-form-save")), Qt::LeftButton);
  waitUntil([&] { return !server_.requestsTo(QStringLiteral("/api/delegation/requests/session")).empty(); });
  const QList<FormPart> parts = partsOf(QStringLiteral("/api/delegation/requests/session"));
  EXPECT_EQ(field(parts, QStringLiteral("court_id")), QStringLiteral("other"));
  EXPECT_EQ(field(parts, QStringLiteral("custom_court_name")), QStringLiteral("محكمة بنها"));
  EXPECT_EQ(field(parts, QStringLiteral("custom_department_name")), QStringLiteral("الدائرة 2"));
  // The day comes first: 5/6/2025 is 5 June and not 6 May.
  EXPECT_EQ(field(parts, QStringLiteral("session_date")), QStringLiteral("2025-06-05"));
  EXPECT_EQ(field(parts, QStringLiteral("payment_method")), QStringLiteral("<absent>"));
}

// Counting from Monday: +3 is Thursday, the first day allowed and a sitting day; +2 is too early
// even without a list of days; +4 is Friday, far enough ahead but not a sitting day. An empty list
// puts no limit on the weekday, so the same Friday passes there.
TEST_F(CooperationFormsTest, SessionDayRule) {
  const QStringList thursdays{QStringLiteral("thursday")};
  const QDate today = clock_.today();  // a Monday
  EXPECT_EQ(sessionDateProblem(today.addDays(3), thursdays), std::nullopt);
  EXPECT_EQ(sessionDateProblem(today.addDays(2), {}), QStringLiteral("اختر تاريخاً بعد 3 أيام على الأقل"));
  EXPECT_EQ(sessionDateProblem(today.addDays(4), thursdays), QStringLiteral("الدائرة لا تنعقد في هذا اليوم"));
  EXPECT_EQ(sessionDateProblem(today.addDays(4), {}), std::nullopt);
}

TEST_F(CooperationFormsTest, FeeIsShownWholeExceptOnThePaymentLine) {
  // 350.5 is the telling row: rounded to 351 wherever the fee is shown whole, but written as
  // 350.50 on the payment line, where the exact amount to transfer matters. A whole fee of 350
  // carries no decimals in either place.
  for (const auto& [fee, whole, exact] : {std::tuple{350.0, "350", "350"}, std::tuple{350.5, "351", "350.50"}}) {
    serveCourts(fee);
    open(CooperationView::services, CooperationForm::Session);
    chooseListedCourt();
    waitFor(QStringLiteral("session-payment-line"));
    const QString amount = QString::fromLatin1(whole) + QStringLiteral(" ج.م");
    EXPECT_TRUE(shows(QStringLiteral("الرسوم: ") + amount)) << fee;
    EXPECT_EQ(waitFor<QLabel>(QStringLiteral("session-fee-amount"))->text(), amount);
    EXPECT_TRUE(waitFor(QStringLiteral("session-circuit-info"))->property("lines").toStringList().contains(QStringLiteral("الرسوم: ") + amount));
    EXPECT_EQ(waitFor<QLabel>(QStringLiteral("session-payment-line"))->text(),
              QStringLiteral("اختر طريقة الدفع — ") + QString::fromLatin1(exact) + QStringLiteral(" ج.م"));
    // The page goes before the next round changes the fee, so that no form of this round is left
    // to load the new value.
    page_.reset();
  }
}

TEST_F(CooperationFormsTest, MissingItemsHoldTheSendButtonAndTheYearTakesDigitsOnly) {
  serveCourts();
  open(CooperationView::services, CooperationForm::Session);
  waitFor(QStringLiteral("court-null-1"));
  // The receipt isn't in the list yet, because no circuit has been chosen and so there is no fee
  // to pay.
  EXPECT_EQ(missingTags(), (QStringList{QStringLiteral("المحكمة والدائرة"), QStringLiteral("تاريخ الجلسة"), QStringLiteral("رقم الدعوى"),
                                        QStringLiteral("سنة الدعوى"), QStringLiteral("المطلوب تنفيذه")}));
  // The two letters are dropped and the digits stay as typed, Western and Arabic-Indic mixed. The
  // field doesn't convert them; the first test shows the conversion in what is sent.
  typeInto(QStringLiteral("session-case-year"), QStringLiteral("2a0ب٢4"));
  EXPECT_EQ(textOf(QStringLiteral("session-case-year")), QStringLiteral("20٢4"));
  // Four characters once the blanks are trimmed, one short of the minimum of five, so the item
  // still counts as missing.
  typeInto(QStringLiteral("session-required-action"), QStringLiteral("  abcd  "));
  EXPECT_TRUE(missingTags().contains(QStringLiteral("المطلوب تنفيذه")));
  EXPECT_FALSE(missingTags().contains(QStringLiteral("سنة الدعوى")));
  EXPECT_FALSE(button(QStringLiteral("entry-form-save"))->isEnabled());
}

TEST_F(CooperationFormsTest, WhatsappChannelOpensOnlySafeAddresses) {
  struct Row {
    const char* address;
    const char* opened;  // "" for nothing
  };
  // An address without a scheme is opened as https, while one that names plain http opens nothing
  // at all.
  for (const Row& row : {Row{"wa.me/201000000000", "https://wa.me/201000000000"}, Row{"http://wa.me/2010", ""}}) {
    Json config{{"session_whatsapp_url", row.address}};
    serveCourts(350, config);
    // As a user gets there: the services view has the dashboard loaded before the form opens.
    open();
    QTest::mouseClick(waitFor(QStringLiteral("service-session")), Qt::LeftButton);
    waitFor(QStringLiteral("court-null-1"));
    QTest::mouseClick(waitFor(QStringLiteral("session-method-whatsapp")), Qt::LeftButton);
    QPushButton* openButton = button(QStringLiteral("session-open-whatsapp"));
    ASSERT_NE(openButton, nullptr);
    EXPECT_EQ(find(QStringLiteral("court-null-1")), nullptr);  // no sections
    EXPECT_TRUE(shows(QStringLiteral("اطلب عبر واتساب")));
    // The recording browser is shared by both rows, so the address opened in the first would
    // otherwise still be there in the second.
    browser_->opened.clear();
    QTest::mouseClick(openButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(browser_->opened, row.opened[0] ? QList<QUrl>{QUrl(QString::fromLatin1(row.opened))} : QList<QUrl>{}) << row.address;
    // This channel leaves the app through the browser; no session request is sent to the server.
    EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/delegation/requests/session")).size(), 0u);
    page_.reset();
  }
}

TEST_F(CooperationFormsTest, RefusalIsShownAndClearedWhenSentAgain) {
  serveCourts();
  // The POST answers are given out in the order they are registered: first the refusal, then a
  // success delayed by 150 ms. The delay leaves a moment in which the second request is under way
  // and the old message must already be gone.
  server_.onJson("POST", "/api/delegation/requests/session", 422, Json{{"success", false}, {"message", "الدائرة مغلقة"}});
  server_.on("POST", "/api/delegation/requests/session",
             CannedAnswer::json(200, ok(Json{{"id", 57}, {"reference_number", "S-57"}}), 150));
  open(CooperationView::services, CooperationForm::Session);
  chooseListedCourt();
  fillCase(QStringLiteral("2026-12-17"), QStringLiteral("2024"));
  dialogs_->files << QStringList{file(QStringLiteral("r.png"), "png")};
  QTest::mouseClick(waitFor(QStringLiteral("session-receipts"))->findChild<QPushButton*>(QStringLiteral("files-add")), Qt::LeftButton);
  waitUntil([&] { return button(QStringLiteral("entry-form-save"))->isEnabled(); });
  QTest::mouseClick(button(QStringLiteral("entry-form-save")), Qt::LeftButton);
  waitUntil([&] { return shows(QStringLiteral("الدائرة مغلقة")); });
  EXPECT_TRUE(shows(QStringLiteral("تعذّر الحفظ")));
  EXPECT_EQ(textOf(QStringLiteral("session-case-number")), QStringLiteral("15"));  // everything kept
  QTest::mouseClick(button(QStringLiteral("entry-form-save")), Qt::LeftButton);
  // Checked right after the click without waiting, so it is the sending itself that clears the
  // message and not the successful answer.
  EXPECT_FALSE(shows(QStringLiteral("الدائرة مغلقة")));
  waitUntil([&] { return page_->openRequestId() == 57; });
}

TEST_F(CooperationFormsTest, PrefillTakesTheOfficeSessionAndMatchesItsCourt) {
  serveCourts();
  // The court and chamber names equal those from serveCourts, which is what lets them be matched
  // to ids 4 and 8. The session has no case year, and its date carries a time.
  Json session{{"case_title", "ورثة سالم"}, {"case_number", "321"}, {"session_date", "2026-12-24 10:00"},
               {"requirements", "تقديم مذكرة"}, {"client", "سالم"}, {"opponent", "البنك"}, {"court", "محكمة شمال"},
               {"chamber", "الدائرة 3"}};
  server_.onJson("GET", "/api/sessions", 200, Json{{"data", Json::array({session})}});
  open(CooperationView::services, CooperationForm::Session);
  // Typed before the prefill, to show that a value the office session lacks doesn't wipe what the
  // user entered.
  typeInto(QStringLiteral("session-case-year"), QStringLiteral("2020"));
  QTest::mouseClick(button(QStringLiteral("cooperation-from-session")), Qt::LeftButton);
  waitUntil([&] { return page_->findChild<QListView*>(QStringLiteral("session-choices")) != nullptr; });
  auto* choices = page_->findChild<QListView*>(QStringLiteral("session-choices"));
  const QModelIndex first = choices->model()->index(0, 0);
  EXPECT_EQ(choices->model()->rowCount(), 1);
  EXPECT_EQ(first.data().toString(), QStringLiteral("ورثة سالم — 2026-12-24 10:00"));
  QTest::mouseClick(choices->viewport(), Qt::LeftButton, {}, choices->visualRect(first).center());
  // The circuit details appear only with both a court and a circuit chosen, so seeing them proves
  // that both names were matched.
  waitUntil([&] { return find(QStringLiteral("session-circuit-info")) != nullptr; });  // court and circuit matched
  EXPECT_EQ(textOf(QStringLiteral("session-case-number")), QStringLiteral("321"));
  EXPECT_EQ(textOf(QStringLiteral("session-case-year")), QStringLiteral("2020"));  // no year in the session: kept
  EXPECT_EQ(textOf(QStringLiteral("session-required-action")), QStringLiteral("تقديم مذكرة"));
  // The date fields aren't looked up by name, so one visible field with the right date is enough.
  // "2026-12-24 10:00" must appear without its time.
  bool dated = false;
  for (EntryDateField* d : page_->findChildren<EntryDateField*>())
    dated |= d->isVisibleTo(page_.get()) && d->lineEdit()->text() == u"2026-12-24";
  EXPECT_TRUE(dated);
}

// Leaves the form with the back button and enters it again from the service list within the same
// page, so text carried over from the first visit would be seen.
TEST_F(CooperationFormsTest, ReopenedFormStartsEmpty) {
  serveCourts();
  open(CooperationView::services, CooperationForm::Session);
  typeInto(QStringLiteral("session-case-number"), QStringLiteral("99"));
  QTest::mouseClick(button(QStringLiteral("entry-form-back")), Qt::LeftButton);
  QTest::mouseClick(waitFor(QStringLiteral("service-session")), Qt::LeftButton);
  EXPECT_EQ(textOf(QStringLiteral("session-case-number")), QString());
}

// --- Lawsuit forms.

class LawsuitFormsTest : public CooperationFormsTest {
 protected:
  // Both levels of the lawsuit form can be filled from this data: the primary court carries the
  // case types for the full level, the partial court the schedules for the partial level. One of
  // the two schedules is for signatures, to check that the civil form leaves it out.
  void serveLawsuitCourts() {
    Json primary{{"id", 3}, {"name", "كلية"}, {"lawsuit_types", Json::array({Json{{"key", "damages"}, {"label", "تعويض"}}})}};
    Json partial{{"id", 5},
                 {"name", "جزئية"},
                 {"schedule_types", Json::array({Json{{"key", "signature"}, {"label", "صحة توقيع"}},
                                                  Json{{"key", "weekly"}, {"label", "أسبوعي"}}})}};
    server_.onJson("GET", "/api/delegation/lawsuit-courts/primary", 200, ok(Json::array({primary})));
    server_.onJson("GET", "/api/delegation/lawsuit-courts/primary/3/partial", 200, ok(Json::array({partial})));
    server_.onJson("GET", "/api/delegation/lawsuit-courts/primary/3/partial", 200, ok(Json::array({partial})));
  }
  // toggleSection flips the state, so calling it on an open section would close it. The check
  // makes this helper harmless to repeat. Index 1 is the second section, which holds the notes and
  // the files.
  void openSecondSection() {
    auto* shell = waitFor<EntryFormShell>(QStringLiteral("entry-form-shell"));
    if (!shell->layout()->openSections().contains(1)) shell->layout()->toggleSection(1);
  }
  // Returns the error the form shows after the click. An empty string means either that the form
  // has no error or that the form is already gone, so the tests that expect success also wait for
  // the new request to open.
  QString save() {
    QTest::mouseClick(button(QStringLiteral("entry-form-save")), Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* form = page_->findChild<LawsuitForm*>();
    return form && form->shownError() ? *form->shownError() : QString();
  }
};

// Each row lists the parts a form must send and, marked <absent>, those it must leave out. A civil
// lawsuit at the partial level sends the partial court and a schedule, at the full level a case
// type instead. A signature lawsuit sends a partial court but neither level nor schedule, even
// though the served court has schedules.
TEST_F(LawsuitFormsTest, PayloadsFollowTheFormAndLevel) {
  struct Row {
    const char* name;
    CooperationForm form;
    bool full;
    const char* path;
    std::vector<std::pair<const char*, const char*>> fields;
  };
  const Row rows[] = {
      {"civil partial", CooperationForm::Civil, false, "/api/delegation/requests/civil-lawsuit",
       {{"primary_court_id", "3"}, {"partial_court_id", "5"}, {"court_level", "partial"}, {"schedule_type", "weekly"},
        {"case_type", "<absent>"}}},
      {"civil full", CooperationForm::Civil, true, "/api/delegation/requests/civil-lawsuit",
       {{"primary_court_id", "3"}, {"partial_court_id", "<absent>"}, {"court_level", "full"}, {"case_type", "damages"},
        {"schedule_type", "<absent>"}}},
      {"signature", CooperationForm::Signature, false, "/api/delegation/requests/signature-lawsuit",
       {{"primary_court_id", "3"}, {"partial_court_id", "5"}, {"court_level", "<absent>"}, {"schedule_type", "<absent>"}}},
  };
  for (const Row& row : rows) {
    serveLawsuitCourts();
    server_.onJson("POST", QString::fromLatin1(row.path), 200, ok(Json{{"id", 60}, {"reference_number", "L-60"}}));
    open(CooperationView::services, row.form);
    EXPECT_EQ(find(QStringLiteral("lawsuit-level")) != nullptr, row.form == CooperationForm::Civil) << row.name;
    // The level is switched before a court is chosen, because it decides which drop-down follows
    // the court: the case type or the partial court.
    if (row.full) QTest::mouseClick(button(QStringLiteral("lawsuit-level-full")), Qt::LeftButton);
    choose(QStringLiteral("primary-null-1"), 0);
    if (row.full) {
      EXPECT_EQ(waitFor<QComboBox>(QStringLiteral("casetype-3"))->count(), 1);
      EXPECT_EQ(find(QStringLiteral("partial-3-null")), nullptr);
      choose(QStringLiteral("casetype-3"), 0);
    } else {
      choose(QStringLiteral("partial-3-null"), 0);
      if (row.form == CooperationForm::Civil) {
        auto* schedule = waitFor<QComboBox>(QStringLiteral("schedule-5"));
        ASSERT_EQ(schedule->count(), 1);  // "signature" is not a civil schedule
        choose(QStringLiteral("schedule-5"), 0);
      } else {
        EXPECT_EQ(find(QStringLiteral("schedule-5")), nullptr);
      }
    }
    openSecondSection();
    typeInto(QStringLiteral("lawsuit-notes"), QStringLiteral("صحة ونفاذ عقد"));
    dialogs_->files << QStringList{file(QStringLiteral("a.pdf"), "A"), file(QStringLiteral("b.png"), "B")};
    QTest::mouseClick(waitFor(QStringLiteral("lawsuit-files"))->findChild<QPushButton*>(QStringLiteral("files-add")), Qt::LeftButton);
    waitUntil([&] { return pathsOf(QStringLiteral("lawsuit-files")).size() == 2; });
    // Nothing is missing, so the form must not raise an error of its own. Whether the server
    // accepted the request is settled by the wait below.
    EXPECT_EQ(save(), QString()) << row.name;
    waitUntil([&] { return page_->openRequestId() == 60; });
    const QList<FormPart> parts = partsOf(QString::fromLatin1(row.path));
    for (const auto& [name, value] : row.fields) {
      EXPECT_EQ(field(parts, QString::fromLatin1(name)), QString::fromUtf8(value)) << row.name << " " << name;
    }
    EXPECT_EQ(field(parts, QStringLiteral("lawyer_notes")), QStringLiteral("صحة ونفاذ عقد")) << row.name;
    page_.reset();
    // Both civil rows post to the same path and partsOf reads the first request there, so without
    // clearing, the second row would be checked against the first row's data.
    server_.clearRequests();
  }
}

// Fills in one thing at a time, so each attempt to send reveals the next complaint: court, then
// schedule, then files. The notes are written at the start to keep them out of the sequence. The
// level isn't touched, which shows that a civil form starts at the partial level.
TEST_F(LawsuitFormsTest, ErrorsComeInTheirOrder) {
  serveLawsuitCourts();
  open(CooperationView::services, CooperationForm::Civil);
  waitFor(QStringLiteral("primary-null-1"));
  openSecondSection();
  typeInto(QStringLiteral("lawsuit-notes"), QStringLiteral("تفاصيل الدعوى"));
  EXPECT_EQ(save(), QStringLiteral("اختر المحكمة"));
  choose(QStringLiteral("primary-null-1"), 0);
  choose(QStringLiteral("partial-3-null"), 0);
  EXPECT_EQ(save(), QStringLiteral("اختر الجدول"));
  choose(QStringLiteral("schedule-5"), 0);
  EXPECT_EQ(save(), QStringLiteral("ارفع ملفات الدعوى"));
  EXPECT_TRUE(shows(QStringLiteral("تعذّر الحفظ")));
}

TEST_F(LawsuitFormsTest, ARemovedFileLeavesTheOthersAndTheOpenedSectionStaysOpen) {
  serveLawsuitCourts();
  open(CooperationView::services, CooperationForm::Signature);
  openSecondSection();
  const QString first = file(QStringLiteral("a.pdf"), "A");
  const QString second = file(QStringLiteral("b.png"), "B");
  dialogs_->files << QStringList{first, second};
  QTest::mouseClick(waitFor(QStringLiteral("lawsuit-files"))->findChild<QPushButton*>(QStringLiteral("files-add")), Qt::LeftButton);
  waitUntil([&] { return pathsOf(QStringLiteral("lawsuit-files")).size() == 2; });
  QWidget* tile = waitFor(QStringLiteral("lawsuit-files"));
  // Two tiles, two remove buttons. The pointers are used for this one click only, because a redraw
  // may replace the block they belong to.
  const QList<QToolButton*> removes = tile->findChildren<QToolButton*>(QStringLiteral("files-remove"));
  ASSERT_EQ(removes.size(), 2);
  QTest::mouseClick(removes.first(), Qt::LeftButton);
  // Looking lets events run: an answer that redraws the form may come in between, and its new
  // block shows a turn later. The block settles on the file left (the wait fails otherwise).
  waitUntil([&] { return pathsOf(QStringLiteral("lawsuit-files")) == QStringList{second}; });
  auto* shell = waitFor<EntryFormShell>(QStringLiteral("entry-form-shell"));
  EXPECT_TRUE(shell->layout()->openSections().contains(1));  // the redraws kept what the user opened
}

TEST_F(LawsuitFormsTest, PickerErrorShowsWhileTheFormHasNone) {
  // The refusal comes with status 200 and is marked by the success flag in the body, so the form
  // has to look at the flag and not just at the HTTP status.
  server_.onJson("GET", "/api/delegation/lawsuit-courts/primary", 200, Json{{"success", false}, {"message", "القوائم غير متاحة"}});
  open(CooperationView::services, CooperationForm::Signature);
  waitUntil([&] { return shows(QStringLiteral("القوائم غير متاحة")); });
  openSecondSection();
  typeInto(QStringLiteral("lawsuit-notes"), QStringLiteral("تفاصيل الدعوى"));
  EXPECT_EQ(save(), QStringLiteral("اختر المحكمة"));  // the form's own error goes first
}

// --- Prosecution form.

class ProsecutionFormTest : public CooperationFormsTest {
 protected:
  // Fills the text fields only. The power of attorney is left out so that a test can first see the
  // complaint about it. The year is typed in Arabic-Indic digits and expected as 2023 in the
  // request.
  void fillData() {
    const std::pair<const char*, const char*> values[] = {
        {"prosecution-case-number", "120"}, {"prosecution-case-year", "٢٠٢٣"}, {"prosecution-schedule", "جنح"},
        {"prosecution-police-station", "قسم أول"}, {"prosecution-full-prosecution", "كلية"},
        {"prosecution-partial-prosecution", "جزئية"}};
    for (const auto& [name, value] : values) typeInto(QString::fromLatin1(name), QString::fromUtf8(value));
  }
  // Opens the second section if it is closed, queues the file, and returns once the block lists
  // it, so a save that follows finds the file in place.
  void attachPowerOfAttorney() {
    auto* shell = waitFor<EntryFormShell>(QStringLiteral("entry-form-shell"));
    if (!shell->layout()->openSections().contains(1)) shell->layout()->toggleSection(1);
    dialogs_->files << QStringList{file(QStringLiteral("poa.pdf"), "poa")};
    QTest::mouseClick(waitFor(QStringLiteral("prosecution-attorney"))->findChild<QPushButton*>(QStringLiteral("files-add")), Qt::LeftButton);
    waitUntil([&] { return !pathsOf(QStringLiteral("prosecution-attorney")).isEmpty(); });
  }
  // Looked up on each call instead of being kept, since the form disappears when its request has
  // been created. It is null at that point, which is why the first waits test it.
  ProsecutionForm* form() { return page_->findChild<ProsecutionForm*>(); }
  void save() { QTest::mouseClick(button(QStringLiteral("entry-form-save")), Qt::LeftButton); }
  // The "tk" in the verify path is the token that the initiate answer hands out. The two must
  // agree, or the code would be sent to a path without an answer.
  static constexpr char kInitiate[] = "/api/delegation/requests/prosecution/session_minutes_copy/initiate";
  static constexpr char kVerify[] = "/api/delegation/requests/prosecution/otp/tk/verify";
};

TEST_F(ProsecutionFormTest, DataThenCodeCreatesTheRequest) {
  server_.onJson("POST", QString::fromLatin1(kInitiate), 200, ok(Json{{"token", "tk"}, {"expires_in", 300}}));
  // Two answers for the same path, given in turn: the first code is refused, the second accepted.
  server_.onJson("POST", QString::fromLatin1(kVerify), 422, Json{{"success", false}, {"message", "رمز خاطئ"}});
  server_.onJson("POST", QString::fromLatin1(kVerify), 200, ok(Json{{"id", 41}, {"reference_number", "PR-41"}}));
  server_.onJson("GET", "/api/delegation/requests/41", 200, ok(requestRow(41)));
  open(CooperationView::services, CooperationForm::prosecution(QStringLiteral("session_minutes_copy")));
  fillData();
  save();
  // Read straight after the click: the missing file is noticed by the form itself, before anything
  // is sent.
  EXPECT_EQ(form()->error(), QStringLiteral("ارفع صورة التوكيل"));
  attachPowerOfAttorney();
  save();
  // Waits for the code field as well as for the state, because the field has to be on screen
  // before it can be typed into.
  waitUntil([&] { return form() && form()->codeStep() && find(QStringLiteral("prosecution-code")); });
  const QList<FormPart> parts = partsOf(QString::fromLatin1(kInitiate));
  EXPECT_EQ(field(parts, QStringLiteral("case_year")), QStringLiteral("2023"));
  EXPECT_EQ(field(parts, QStringLiteral("attorney_license[]")), QStringLiteral("poa"));
  EXPECT_EQ(field(parts, QStringLiteral("syndicate_card[]")), QStringLiteral("<absent>"));

  typeInto(QStringLiteral("prosecution-code"), QStringLiteral("1234"));
  save();
  waitUntil([&] { return form()->error() == u"رمز خاطئ"; });
  EXPECT_TRUE(form()->codeStep());  // a refused code keeps the step
  QLineEdit* code = qobject_cast<QLineEdit*>(inputOf(QStringLiteral("prosecution-code")));
  // Emptied first, so that the second attempt sends 4321 alone and nothing of the refused 1234.
  code->clear();
  typeText(code, QStringLiteral("4321"));
  save();
  waitUntil([&] { return page_->openRequestId() == 41; });
  EXPECT_EQ(server_.requestsTo(QString::fromLatin1(kInitiate)).size(), 1u);  // the data went once
  EXPECT_EQ(server_.requestsTo(QString::fromLatin1(kVerify)).back().json(), (Json{{"otp_code", "4321"}}));
}

// The counterpart to the refused code above: a wrong code keeps the user at the code step, while a
// blank one that the server refuses leads back to the data. The server's message stays visible and
// the typed values are still there.
TEST_F(ProsecutionFormTest, BlankCodeReturnsToTheDataWithEverythingKept) {
  server_.onJson("POST", QString::fromLatin1(kInitiate), 200, ok(Json{{"token", "tk"}}));
  server_.onJson("POST", QString::fromLatin1(kVerify), 422, Json{{"success", false}, {"message", "الرمز مطلوب"}});
  open(CooperationView::services, CooperationForm::prosecution(QStringLiteral("session_minutes_copy")));
  fillData();
  attachPowerOfAttorney();
  save();
  waitUntil([&] { return form() && form()->codeStep() && find(QStringLiteral("prosecution-code")); });
  save();  // nothing typed: the blank code is still sent
  waitUntil([&] { return form()->error() == u"الرمز مطلوب"; });
  EXPECT_EQ(server_.requestsTo(QString::fromLatin1(kVerify)).back().json(), (Json{{"otp_code", ""}}));
  EXPECT_FALSE(form()->codeStep());
  EXPECT_EQ(textOf(QStringLiteral("prosecution-case-number")), QStringLiteral("120"));
  EXPECT_EQ(textOf(QStringLiteral("prosecution-police-station")), QStringLiteral("قسم أول"));
}

// --- Shared pieces.

TEST(CooperationFormKit, FileNamesAndMinimumLength) {
  const desktop_workspace::Metrics metrics;
  // Held by a unique_ptr because the tile is used here without a page to own it. The paths mix
  // Windows and Unix separators, a bare name, and the same name twice.
  std::unique_ptr<QWidget> tile(cooperationFilesTile(QStringLiteral("ملفات"),
                                                     {QStringLiteral("C:\\docs\\a.pdf"), QStringLiteral("/home/x/b.png"),
                                                      QStringLiteral("plain"), QStringLiteral("plain")},
                                                     {}, {}, metrics));
  QStringList names;
  for (QLabel* label : tile->findChildren<QLabel*>(QStringLiteral("files-name"))) names << label->text();
  // The name is whatever follows the last separator of either kind. Duplicates are neither merged
  // nor skipped, so the button counts four files.
  EXPECT_EQ(names, (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.png"), QStringLiteral("plain"), QStringLiteral("plain")}));
  EXPECT_EQ(tile->findChild<QPushButton*>(QStringLiteral("files-add"))->text(), QStringLiteral("ملفات (4)"));
  // Length is measured after trimming: "  abcd " has four characters and fails, "abcde" has five
  // and passes. A value that was not given at all is treated like one that is too short.
  EXPECT_EQ(minCharsProblem(QStringLiteral("  abcd ")), QStringLiteral("اكتب 5 أحرف على الأقل"));
  EXPECT_EQ(minCharsProblem(std::nullopt), QStringLiteral("اكتب 5 أحرف على الأقل"));
  EXPECT_EQ(minCharsProblem(QStringLiteral("abcde")), std::nullopt);
  // Blanks and letter case don't matter when the period is recognised. An unknown one is shown as
  // it came, with only the blanks removed.
  EXPECT_EQ(sessionPeriodLabel(QStringLiteral(" PM ")), QStringLiteral("مسائي"));
  EXPECT_EQ(sessionPeriodLabel(QStringLiteral(" Night ")), QStringLiteral("Night"));
}

}  // namespace cooperation_test
}  // namespace corvel
