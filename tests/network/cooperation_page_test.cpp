/*
 * Runs the cooperation page and its detail panel against canned server answers and checks what the
 * user sees and which requests go out. A page test registers its answers before the step that asks
 * for them, opens the page in a view, waits for widgets by object name, clicks them, then reads
 * the page state and the recorded requests. Loading is asynchronous, so results that depend on an
 * answer are polled for and not read at once. The fact and file link tests need no page or server
 * and call the mapping functions on parsed JSON directly.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "corvel/app/feature_pages.h"
#include "corvel/app/di/delegation_injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/features/delegation_note/presentation/pages/cooperation_lists.h"
#include "corvel/features/delegation_note/presentation/cubit/join_chat_cubit.h"
#include "corvel/features/delegation_note/presentation/pages/cooperation_page.h"
#include "corvel/features/delegation_note/presentation/pages/join_chat_dialog.h"
#include "corvel/features/delegation_note/presentation/pages/request_detail_panel.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "tests/network/cooperation_fixture.h"
#include "tests/support/hostile_text.h"
#include "tests/support/screen_checks.h"
#include "tests/support/widget_driving.h"

namespace corvel {
namespace cooperation_test {

// --- Services view.

struct BadgeCase {
  // Tells the cases apart in failure output; it plays no part in the check itself.
  const char* name;
  Json services;
  const char* badge;  // "" for none
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of BadgeCase. Without it a failing case would be printed as raw bytes instead of its short name.
void PrintTo(const BadgeCase& c, std::ostream* os) { *os << c.name; }

// Joins the page fixture with the case parameter, so each case gets a fresh page and can put its
// own services into the dashboard answer before opening.
class SessionBadge : public CooperationPageTest, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(SessionBadge, FollowsTheSessionServicesPriceAndAvailability) {
  server_.onJson("GET", "/api/delegation/dashboard", 200, ok(dashboard(GetParam().services)));
  open();
  QWidget* card = waitFor(QStringLiteral("service-session"));
  // The badge is read from a dynamic property of the card. A card without a badge gives an empty
  // string, whether the property is unset or empty, so the zero price case matches "" either way.
  EXPECT_EQ(card->property("badge").toString(), QString::fromUtf8(GetParam().badge));
}

// Prices are shown as whole pounds, rounded and not cut: 349.6 gives 350, and 350.5 gives 351,
// which also rules out rounding halves to even. A price of 0 shows nothing. The coming soon flag
// wins over a price of 350, and a dashboard whose only service is of another type gives the same
// coming soon badge.
INSTANTIATE_TEST_SUITE_P(
    Badges, SessionBadge,
    ::testing::Values(
        BadgeCase{"from350", Json::array({sessionService({{"price", 350}, {"price_from", true}})}), "يبدأ من 350 ج.م"},
        BadgeCase{"plain349_6", Json::array({sessionService({{"price", 349.6}})}), "350 ج.م"},
        BadgeCase{"halfUp", Json::array({sessionService({{"price", 350.5}})}), "351 ج.م"},
        BadgeCase{"zero", Json::array({sessionService({{"price", 0}})}), ""},
        BadgeCase{"comingSoon", Json::array({sessionService({{"price", 350}, {"coming_soon", true}})}), "قريباً"},
        BadgeCase{"noSession", Json::array({Json{{"type", "civil_lawsuit"}, {"label", "x"}}}), "قريباً"}));

// Registers no answer of its own, so the counts 3 and 4 come from the dashboard the fixture serves
// by default. Changing that default breaks this test.
TEST_F(CooperationPageTest, SummaryShowsTheCountsOnceLoaded) {
  open();
  waitFor(QStringLiteral("service-session"));
  EXPECT_EQ(find<desktop_workspace::Tag>(QStringLiteral("cooperation-active"))->text(), QStringLiteral("نشطة: 3"));
  EXPECT_EQ(find<desktop_workspace::Tag>(QStringLiteral("cooperation-completed"))->text(), QStringLiteral("مكتملة: 4"));
}

TEST_F(CooperationPageTest, CardsStandSideBySideFrom860) {
  // Checks both sides of the breakpoint: 860 is the first width that puts the cards side by side,
  // 859 the last that does not. The page is opened anew for each width.
  for (const auto& [width, sideBySide] : {std::pair{860, true}, std::pair{859, false}}) {
    open(CooperationView::services, std::nullopt, width);
    waitFor(QStringLiteral("service-session"));
    // Makes sure the page really took the asked width. If a minimum size pushed it from 859 to 860
    // or more, the layout check below would test the wrong side of the limit.
    ASSERT_EQ(page_->width(), width);
    EXPECT_EQ(waitFor(QStringLiteral("cooperation-cards"))->property("sideBySide").toBool(), sideBySide) << width;
  }
}

TEST_F(CooperationPageTest, SessionCardWithoutSessionServiceOnlyTellsItIsComing) {
  // An empty service list still leaves the session card on screen. Clicking it must lead to a
  // short note and not to a form.
  server_.onJson("GET", "/api/delegation/dashboard", 200, ok(dashboard(Json::array())));
  open();
  click(waitFor(QStringLiteral("service-session")));
  // Searched from the window and not from the page, so the note is found wherever in the window it
  // is parented.
  QWidget* note = page_->window()->findChild<QWidget*>(QString::fromLatin1(desktop_workspace::transientNoteObjectName));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(qobject_cast<QLabel*>(note)->text(), CooperationPage::snackText());
  EXPECT_FALSE(page_->form().has_value());
}

TEST_F(CooperationPageTest, SessionCardOpensTheFormAndBackReturnsToTheServices) {
  open();
  click(waitFor(QStringLiteral("service-session")));
  ASSERT_EQ(page_->form(), CooperationForm::Session);
  // The form takes the place of the cards, so the session card must be gone while the form is
  // open. The checks after the back button make sure that both the card and the summary tags
  // return.
  EXPECT_EQ(find(QStringLiteral("service-session")), nullptr);
  auto* back = waitFor<QPushButton>(QStringLiteral("entry-form-back"));
  EXPECT_EQ(back->text(), QStringLiteral("رجوع إلى الخدمات"));
  click(back);
  EXPECT_FALSE(page_->form().has_value());
  EXPECT_NE(waitFor(QStringLiteral("service-session")), nullptr);
  EXPECT_NE(find(QStringLiteral("cooperation-active")), nullptr);
}

TEST_F(CooperationPageTest, ScreenIdsOpenTheirViewAndForm) {
  // These pages are built through unframedPage, which is handed no registry here, so the
  // dependencies go into the process-wide one first.
  setupDelegationDependencies(di::Registry::instance());
  struct Row {
    const char* id;
    CooperationView view;
    std::optional<CooperationForm> form;
  };
  // Four ids open the plain services view, one opens the requests, and three open the services
  // view with a form already chosen. The view and form are read right after construction, so they
  // must be set without waiting for an answer.
  for (const Row& row : {Row{"cooperation", CooperationView::services, std::nullopt},
                         Row{"digitalEgypt", CooperationView::services, std::nullopt},
                         Row{"prosecution", CooperationView::services, std::nullopt},
                         Row{"cooperationPayment", CooperationView::services, std::nullopt},
                         Row{"cooperationRequests", CooperationView::requests, std::nullopt},
                         Row{"cooperationSession", CooperationView::services, CooperationForm::Session},
                         Row{"signatureRequest", CooperationView::services, CooperationForm::Signature},
                         Row{"civilRequest", CooperationView::services, CooperationForm::Civil}}) {
    // Owns the page for one round only; it is destroyed before the next id is built.
    std::unique_ptr<QWidget> built(unframedPage(QString::fromLatin1(row.id), std::nullopt, {}));
    auto* page = qobject_cast<CooperationPage*>(built.get());
    ASSERT_NE(page, nullptr) << row.id;
    EXPECT_EQ(page->view(), row.view) << row.id;
    EXPECT_EQ(page->form(), row.form) << row.id;
  }
}

// --- Requests view.

TEST_F(CooperationPageTest, FilterChipsFollowTheLoadedFilterAndResend) {
  server_.on("GET", "/api/delegation/requests",
             CannedAnswer::json(200, ok(Json{{"items", Json::array({requestRow(12)})}}), 200));
  open(CooperationView::requests);
  // The chips are present before the list arrives, but none may claim a filter that is not loaded
  // yet. The check two lines down therefore has to run before the answer comes in.
  auto* active = waitFor<QPushButton>(QStringLiteral("requests-filter-active"));
  EXPECT_FALSE(active->isChecked());  // still loading
  waitFor(QStringLiteral("cooperation-requests-list"));
  // Looked up again instead of reusing the earlier pointer, because the loaded state may draw new
  // buttons.
  auto* activeLoaded = waitFor<QPushButton>(QStringLiteral("requests-filter-active"));
  EXPECT_TRUE(activeLoaded->isChecked());
  click(waitFor<QPushButton>(QStringLiteral("requests-filter-all")));
  // Proves that the tap reaches the server: one of the recorded list requests must carry
  // status=all. The chip is checked separately below, since it follows the loaded filter and not
  // the tap.
  waitUntil([&] {
    for (const RecordedRequest& r : server_.requestsTo(QStringLiteral("/api/delegation/requests")))
      if (r.query.queryItemValue(QStringLiteral("status")) == u"all") return true;
    return false;
  });
  // Finds the chip afresh on each poll and allows for it being absent while the view is redrawn.
  waitUntil([&] {
    auto* all = find<QPushButton>(QStringLiteral("requests-filter-all"));
    return all && all->isChecked();
  });
}

TEST_F(CooperationPageTest, RequestRowsCarryTitleSubtitleAndTags) {
  // Row 1 has neither a session date nor a payment due, row 2 has both. Together they show which
  // parts of a row are optional.
  server_.onJson("GET", "/api/delegation/requests", 200,
                 ok(Json{{"items", Json::array({requestRow(1), requestRow(2, {{"session_date", "2024-05-20"}, {"can_pay", true}})})}}));
  open(CooperationView::requests);
  auto* list = waitFor<QListView>(QStringLiteral("cooperation-requests-list"));
  const QAbstractItemModel* model = list->model();
  ASSERT_EQ(model->rowCount(), 2);
  const QModelIndex first = model->index(0, 0);
  const QModelIndex second = model->index(1, 0);
  EXPECT_EQ(first.data().toString(), QStringLiteral("حضور جلسة — REF-1"));
  EXPECT_EQ(first.data(RowKeyRole).toString(), QStringLiteral("request-tile-1"));
  EXPECT_EQ(first.data(RowSubtitleRole).toString(), QStringLiteral("2024-05-01"));
  EXPECT_EQ(first.data(RowTagsRole).toStringList(), QStringList{QStringLiteral("قيد المراجعة")});
  // The session date comes first, then the date that row 1 shows alone, joined by a bullet.
  EXPECT_EQ(second.data(RowSubtitleRole).toString(), QStringLiteral("2024-05-20 • 2024-05-01"));
  EXPECT_EQ(second.data(RowTagsRole).toStringList(), (QStringList{QStringLiteral("بانتظار الدفع"), QStringLiteral("قيد المراجعة")}));
  // Colours run parallel to the tags, so the first colour belongs to the awaiting payment tag,
  // which is placed before the status tag.
  EXPECT_EQ(second.data(RowTagColorsRole).toList().first().value<QColor>(), QColor(0xA7, 0x7D, 0x3B));
}

TEST_F(CooperationPageTest, RowOpensItsDetailAndBackReturnsToTheList) {
  server_.onJson("GET", "/api/delegation/requests/12", 200, ok(requestRow(12)));
  open(CooperationView::requests);
  // The default list answer must have request 12 as its first row, as the detail answer above is
  // registered for that id only.
  clickRow(waitFor<QListView>(QStringLiteral("cooperation-requests-list")), 0);
  EXPECT_EQ(page_->openRequestId(), 12);
  waitFor(QStringLiteral("request-detail"));
  EXPECT_EQ(waitFor<QLabel>(QStringLiteral("request-title"))->text(), QStringLiteral("حضور جلسة — REF-12"));
  click(waitFor(QStringLiteral("request-back")));
  EXPECT_FALSE(page_->openRequestId().has_value());
  EXPECT_NE(waitFor(QStringLiteral("cooperation-requests-list")), nullptr);
}

// --- Notifications view.

TEST_F(CooperationPageTest, NotificationTapsMarkReadAndOpenTheirRequest) {
  const Json toRequest{{"id", 5}, {"title", "a"}, {"body", "b"}, {"is_read", false},
                       {"reference_type", "service_request"}, {"reference_id", 17}};
  // Has the same reference_id as the first notification but another reference_type. This shows
  // that the type decides whether a tap opens a request, not the mere presence of an id.
  Json elsewhere{{"id", 6}, {"title", "c"}, {"body", "d"}, {"is_read", false}, {"reference_type", "payment"}, {"reference_id", 17}};
  server_.onJson("GET", "/api/delegation/notifications", 200, ok(Json{{"items", Json::array({toRequest, elsewhere})}}));
  // The list is answered twice: first with both entries unread, then with number 6 read. The
  // second answer belongs to the reload that follows marking.
  elsewhere["is_read"] = true;
  server_.onJson("GET", "/api/delegation/notifications", 200, ok(Json{{"items", Json::array({toRequest, elsewhere})}}));
  server_.onJson("POST", "/api/delegation/notifications/5/read", 200, Json{{"success", true}});
  server_.onJson("POST", "/api/delegation/notifications/6/read", 200, Json{{"success", true}});
  server_.onJson("GET", "/api/delegation/requests/17", 200, ok(requestRow(17)));
  open(CooperationView::notifications);
  auto* list = waitFor<QListView>(QStringLiteral("cooperation-notifications-list"));
  // Weight is how the row shows its read state: ExtraBold while unread, Medium once read.
  EXPECT_EQ(list->model()->index(0, 0).data(RowTitleWeightRole).toInt(), int(QFont::ExtraBold));
  EXPECT_NE(find(QStringLiteral("notifications-mark-all")), nullptr);

  clickRow(list, 1);  // points elsewhere: only marked
  // Marking reloads the list (the stored copy, then the live one): the tap below goes to the
  // list that the live answer draws.
  waitUntil([&] {
    auto* shown = find<QListView>(QStringLiteral("cooperation-notifications-list"));
    return requestsTo("GET", "/api/delegation/notifications") == 2 && shown &&
           shown->model()->index(1, 0).data(RowTitleWeightRole).toInt() == int(QFont::Medium);
  });
  EXPECT_EQ(requestsTo("POST", "/api/delegation/notifications/6/read"), 1);
  EXPECT_EQ(page_->view(), CooperationView::notifications);

  clickRow(waitFor<QListView>(QStringLiteral("cooperation-notifications-list")), 0);
  // The switch to the requests view is checked straight after the tap, so it must not wait for the
  // mark-read answer. That request is polled for below.
  EXPECT_EQ(page_->view(), CooperationView::requests);
  EXPECT_EQ(page_->openRequestId(), 17);
  waitUntil([&] { return requestsTo("POST", "/api/delegation/notifications/5/read") == 1; });
  EXPECT_NE(waitFor(QStringLiteral("request-detail")), nullptr);
  EXPECT_EQ(waitFor<QLabel>(QStringLiteral("request-title"))->text(), QStringLiteral("حضور جلسة — REF-17"));
}

// --- Request detail.

TEST(RequestFacts, FallBackOnlyWhenMissingAndLeaveBlanksOut) {
  // Holds the extra JSON fields of a case and the exact lines expected from them, in display
  // order.
  struct Row {
    const char* name;
    Json extra;
    QList<std::pair<QString, QString>> lines;
  };
  const QString fee = QStringLiteral("الرسوم");
  const QString court = QStringLiteral("المحكمة");
  // The fee is rounded, 1500.4 to 1500, and a fee of 0 is still printed, unlike a price of 0 on a
  // service card. The lawsuit's court is used only when the session has no court_name at all. A
  // court_name of two spaces counts as present, so it blocks the fallback and then drops out as
  // blank, leaving no line.
  for (const Row& row : {
           Row{"fee rounds", {{"total_fee", 1500.4}}, {{fee, QStringLiteral("1500 ج.م")}}},
           Row{"fee zero", {{"total_fee", 0}}, {{fee, QStringLiteral("0 ج.م")}}},
           Row{"lawsuit court when session lacks it",
               {{"session", Json{{"case_number", "55"}}}, {"lawsuit", Json{{"primary_court_name", "كلية"}}}},
               {{court, QStringLiteral("كلية")}, {QStringLiteral("رقم القضية"), QStringLiteral("55")}}},
           Row{"blank court is left out, not replaced",
               {{"session", Json{{"court_name", "  "}}}, {"lawsuit", Json{{"primary_court_name", "كلية"}}}},
               {}},
           Row{"decision text as fallback", {{"decision_text", "رفض"}}, {{QStringLiteral("قرار المحكمة"), QStringLiteral("رفض")}}},
       }) {
    Json json{{"id", 1}};
    // Lays the extra fields over an object that has just an id, so a line in the result can come
    // only from the fields of the case.
    for (auto it = row.extra.begin(); it != row.extra.end(); ++it) json[it.key()] = it.value();
    EXPECT_EQ(requestFactLines(ServiceRequestDetailModel::fromJson(json)), row.lines) << row.name;
  }
}

TEST(RequestFacts, OnlyHttpsFilesInTheirOrder) {
  const Json json{{"id", 1},
                  {"petition_url", "https://x.test/p"},
                  {"decision_file_url", "HTTPS://x.test/d"},
                  {"session", Json{{"court_decision_file", "https://x.test/c"}}}};
  // Of the three addresses, the petition and the session's decision file are expected, in that
  // order; the one written with an upper-case scheme is not in the list.
  EXPECT_EQ(requestFileLinks(ServiceRequestDetailModel::fromJson(json)),
            (QStringList{QStringLiteral("https://x.test/p"), QStringLiteral("https://x.test/c")}));
  const Json plain{{"id", 1}, {"petition_url", "http://x.test/p"}};
  EXPECT_TRUE(requestFileLinks(ServiceRequestDetailModel::fromJson(plain)).isEmpty());
}

// Either field is enough for the offer: the client status key or the raw status being pending. The
// second row has the key at review and still offers to cancel.
TEST_F(CooperationPageTest, CancelOfferFollowsThePendingStatus) {
  struct Row {
    const char* name;
    Json extra;
    bool offered;
  };
  qint64 id = 20;
  for (const Row& row : {Row{"key pending", {{"client_status_key", "pending"}, {"status", "x"}}, true},
                         Row{"status pending", {{"client_status_key", "review"}, {"status", "pending"}}, true},
                         Row{"neither", {{"client_status_key", "review"}, {"status", "done"}}, false}}) {
    // Gives each row its own request, 21 to 23, so that no panel can show a copy stored for an
    // earlier row.
    ++id;
    server_.onJson("GET", QStringLiteral("/api/delegation/requests/%1").arg(id), 200, ok(requestRow(id, row.extra)));
    // The panel is used alone, without the page around it, and lives on the stack for one round.
    // Both callbacks are left empty because nothing is clicked.
    RequestDetailPanel panel(id, registry_, {}, {});
    panel.show();
    waitUntil([&] { return panel.findChild<QWidget*>(QStringLiteral("request-detail")) != nullptr; });
    EXPECT_EQ(panel.findChild<QPushButton*>(QStringLiteral("request-cancel")) != nullptr, row.offered) << row.name;
  }
}

TEST_F(CooperationPageTest, TheOtherSidesTextsShowAsWrittenWithinThePanel) {
  // The decision, notes and steps come from the other side of the request.
  testing::hostile::FifoTrap trap;
  ASSERT_TRUE(trap.ok());
  const std::string markup = testing::hostile::markupName(trap.path()).toStdString();
  const std::string word = testing::hostile::longWord().toStdString();
  const std::string mixed = testing::hostile::mixedText().toStdString();
  server_.onJson("GET", "/api/delegation/requests/30", 200,
                 ok(requestRow(30, {{"service_label", word},
                                    {"client_status_label", word},
                                    {"decision_text", markup},
                                    {"admin_notes", mixed},
                                    {"change_request_note", word},
                                    {"timeline", Json::array({Json{{"title", markup}, {"note", word}, {"state", "done"}},
                                                              Json{{"title", word}, {"note", markup}, {"state", "next"}}})}})));
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  // Adding the panel to the layout makes the window its parent, so it is deleted along with the
  // window.
  layout->addWidget(new RequestDetailPanel(30, registry_, {}, {}));
  window.resize(480, 900);
  window.show();
  waitUntil([&] { return window.findChild<QWidget*>(QStringLiteral("request-detail")) != nullptr; });
  // Lets the layout come to rest first; widths measured earlier could report an overflow that is
  // only passing, or miss a real one.
  testing::settleScreen();
  const auto overflows = testing::horizontalOverflows(&window);
  EXPECT_TRUE(overflows.isEmpty()) << testing::describe(overflows).toStdString();
  int literal = 0;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->text().contains(QStringLiteral("<img"))) continue;
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    ++literal;
  }
  // The markup was put in three places: the decision, the title of the first step and the note of
  // the second. Counting them catches a label that was dropped or had its text altered, which the
  // format check inside the loop would miss.
  EXPECT_EQ(literal, 3) << "the decision and two steps show the markup as written";
  EXPECT_FALSE(trap.wasRead());
}

TEST_F(CooperationPageTest, CancelledRequestIsLoadedAgainAndTheListReloads) {
  // Two answers for the same address: the first still allows cancelling, the second is what the
  // reload after the cancel receives.
  server_.onJson("GET", "/api/delegation/requests/12", 200, ok(requestRow(12)));
  server_.onJson("GET", "/api/delegation/requests/12", 200,
                 ok(requestRow(12, {{"client_status_key", "cancelled"}, {"status", "cancelled"}})));
  server_.onJson("POST", "/api/delegation/requests/12/cancel", 200, Json{{"success", true}});
  open(CooperationView::requests);
  clickRow(waitFor<QListView>(QStringLiteral("cooperation-requests-list")), 0);
  waitFor(QStringLiteral("request-cancel"));
  // Taken before the click, so the later check counts only the reload that the cancel causes,
  // however many loads came before.
  const int listLoads = requestsTo("GET", "/api/delegation/requests");
  click(waitFor(QStringLiteral("request-cancel")));
  // The stored copy shows first; the live answer then takes the offer away.
  waitUntil([&] { return requestsTo("GET", "/api/delegation/requests/12") == 2 && find(QStringLiteral("request-detail")) &&
                         !find(QStringLiteral("request-cancel")); });
  waitUntil([&] { return requestsTo("GET", "/api/delegation/requests") == listLoads + 1; });
}

TEST_F(CooperationPageTest, RefusedCancelShowsTheRefusalInPlaceOfTheDetail) {
  server_.onJson("GET", "/api/delegation/requests/12", 200, ok(requestRow(12)));
  server_.onJson("POST", "/api/delegation/requests/12/cancel", 422, Json{{"success", false}, {"message", "لا يمكن الإلغاء الآن"}});
  open(CooperationView::requests);
  clickRow(waitFor<QListView>(QStringLiteral("cooperation-requests-list")), 0);
  click(waitFor(QStringLiteral("request-cancel")));
  // The server's own message has to appear somewhere under the error widget. All its labels are
  // scanned, so the test does not depend on which one carries the text.
  QWidget* error = waitFor(QStringLiteral("request-error"));
  bool shown = false;
  for (QLabel* label : error->findChildren<QLabel*>()) shown |= label->text() == QStringLiteral("لا يمكن الإلغاء الآن");
  EXPECT_TRUE(shown);
  click(waitFor(QStringLiteral("request-back")));
  EXPECT_NE(waitFor(QStringLiteral("cooperation-requests-list")), nullptr);
}

// --- Join chat and the child picker.

class JoinFlowTest : public CooperationPageTest {
 protected:
  // The base set-up runs first, since the join script is added to the server it prepares. In the
  // script, the main menu's action "menu:session" leads to the menu stored under "session", whose
  // single option has the action "order". The tests follow that path: main menu, session menu,
  // form.
  void SetUp() override {
    CooperationPageTest::SetUp();
    Json main = Json::array();
    main.push_back(Json{{"number", 1}, {"title", "حضور الجلسات"}, {"body", ""}, {"action", "menu:session"}});
    Json session = Json::array();
    session.push_back(Json{{"number", 1}, {"title", "اطلب حضور جلسة"}, {"body", "هنفتحلك نموذج الطلب."}, {"action", "order"}});
    Json texts{{"chat.join.welcome", "أهلاً بيك."}, {"chat.join.menu_hint", "اختار رقم:"}};
    Json script{{"texts", texts}, {"menus", Json{{"main", main}, {"session", session}}}, {"questions", Json::array()}};
    server_.onJson("GET", "/api/delegation/join", 200, ok(script));
  }

  // Picks the visible dialog, because a hidden one may still be a child of the page. Returns null
  // when none is shown, which the callers use to wait for opening or closing.
  JoinChatDialog* shownDialog() {
    for (JoinChatDialog* dialog : page_->findChildren<JoinChatDialog*>())
      if (dialog->isVisible()) return dialog;
    return nullptr;
  }
  // Starts the chat from the join card, without the bot's typing pauses.
  void startChat() {
    click(waitFor(QStringLiteral("cooperation-join")));
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(page_->chat(), nullptr);
    // Can be set only after the click, since the chat is checked to exist at that point. It has to
    // come before any option is chosen, or the replies would keep their pauses.
    page_->chat()->setTypingDelay([](const QString&) { return std::chrono::milliseconds(0); });
  }
  // Taps the option that reads the title once the dialog offers it.
  void choose(const QString& title) {
    QPushButton* option = nullptr;
    waitUntil([&] {
      // Reset on each poll, so a button found in an earlier round is not clicked after the dialog
      // has changed. The title is read from a child label, and hidden or disabled options are
      // skipped. If several match, the last one found is used.
      option = nullptr;
      if (JoinChatDialog* dialog = shownDialog()) {
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
          auto* label = b->findChild<QLabel*>(QStringLiteral("join-option-label"));
          if (label && label->text() == title && b->isVisibleTo(dialog) && b->isEnabled()) option = b;
        }
      }
      return option != nullptr;
    });
    click(option);
  }
  void chooseOrder() { choose(QStringLiteral("اطلب حضور جلسة")); }
};

TEST_F(JoinFlowTest, OrderOpensTheSessionFormAndBackReopensTheSameChat) {
  open();
  startChat();
  JoinChatCubit* chat = page_->chat();
  choose(QStringLiteral("حضور الجلسات"));
  chooseOrder();
  waitUntil([&] { return page_->form() == CooperationForm::Session; });
  QPushButton* back = waitFor<QPushButton>(QStringLiteral("entry-form-back"));
  ASSERT_NE(back, nullptr);
  // The back text depends on where the form was opened from: here the chat, elsewhere in these
  // tests the services.
  EXPECT_EQ(back->text(), QStringLiteral("رجوع إلى المحادثة"));
  EXPECT_EQ(page_->chat(), chat);  // held while the form is open

  click(back);
  waitUntil([&] { return shownDialog() != nullptr; });
  EXPECT_FALSE(page_->form().has_value());
  EXPECT_EQ(page_->chat(), chat);
  // Together with the unchanged pointer this shows that the chat was resumed: the join script was
  // fetched once.
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/delegation/join")).size(), 1u);  // not started again

  // Ordered again, and this time the form creates a request: the chat ends and the detail opens.
  chooseOrder();
  waitUntil([&] { return page_->form() == CooperationForm::Session; });
  // Registered before formDone, because that call opens the detail of request 77 and so asks for
  // this answer.
  server_.onJson("GET", "/api/delegation/requests/77", 200, ok(requestRow(77)));
  page_->formDone(77);
  // A created request ends the chat, whereas going back from the form kept it.
  EXPECT_EQ(page_->chat(), nullptr);
  EXPECT_EQ(page_->view(), CooperationView::requests);
  EXPECT_EQ(page_->openRequestId(), 77);
  EXPECT_NE(waitFor(QStringLiteral("request-detail")), nullptr);
}

TEST_F(JoinFlowTest, OrderWithoutASessionServiceOnlyTellsAndTheCardReopensTheSameChat) {
  // With no session service on the dashboard, the order has no form to open. The dialog closes,
  // the note appears and the chat is kept for the next click on the join card.
  server_.onJson("GET", "/api/delegation/dashboard", 200, ok(dashboard(Json::array())));
  open();
  startChat();
  JoinChatCubit* chat = page_->chat();
  choose(QStringLiteral("حضور الجلسات"));
  chooseOrder();
  QWidget* note = nullptr;
  waitUntil([&] {
    note = page_->window()->findChild<QWidget*>(QString::fromLatin1(desktop_workspace::transientNoteObjectName));
    return shownDialog() == nullptr && note != nullptr;
  });
  EXPECT_EQ(qobject_cast<QLabel*>(note)->text(), CooperationPage::snackText());
  EXPECT_FALSE(page_->form().has_value());
  EXPECT_EQ(page_->chat(), chat);
  click(waitFor(QStringLiteral("cooperation-join")));
  waitUntil([&] { return shownDialog() != nullptr; });
  EXPECT_EQ(page_->chat(), chat);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/delegation/join")).size(), 1u);
}

TEST_F(CooperationPageTest, ChildPickerOffersOnlyAvailableChoicesAndOpensTheirForm) {
  open();
  waitFor(QStringLiteral("service-session"));
  // Opens the picker for a service, notes every button with " [off]" after the disabled ones, then
  // clicks the given child. The texts are collected before the click, as the picker may close on
  // it. Returning them lets a caller check both the order and the availability.
  const auto pick = [&](const DelegationServiceModel& service, const QString& child) -> QStringList {
    page_->openService(service);
    QDialog* picker = nullptr;
    waitUntil([&] {
      picker = page_->findChild<QDialog*>(QStringLiteral("cooperation-child-picker"));
      return picker && picker->isVisible();
    });
    QStringList offered;
    for (QPushButton* b : picker->findChildren<QPushButton*>())
      offered << b->text() + (b->isEnabled() ? QString() : QStringLiteral(" [off]"));
    click(picker->findChild<QPushButton*>(QStringLiteral("child-") + child));
    QCoreApplication::processEvents();
    // processEvents alone may leave deferred deletions pending. Sending them here removes a picker
    // that was scheduled for deletion, so the next call does not find the old one by the same
    // name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return offered;
  };
  DelegationServiceModel prosecution;
  prosecution.type = QStringLiteral("prosecution_request");
  prosecution.label = QStringLiteral("النيابة");
  // The last value of each subtype marks it as coming soon. The first entry is therefore listed
  // but disabled, with the coming soon text after its label, and the second can be clicked.
  prosecution.subtypes = {{QStringLiteral("soon"), QStringLiteral("قريب"), true},
                          {QStringLiteral("session_minutes_copy"), QStringLiteral("صورة محضر"), false}};
  EXPECT_EQ(pick(prosecution, QStringLiteral("session_minutes_copy")),
            (QStringList{QStringLiteral("قريب — قريباً [off]"), QStringLiteral("صورة محضر")}));
  // The prosecution form carries the key of the chosen subtype, so it must match exactly and not
  // just be a prosecution form.
  EXPECT_EQ(page_->form(), CooperationForm::prosecution(QStringLiteral("session_minutes_copy")));
  EXPECT_EQ(waitFor<QPushButton>(QStringLiteral("entry-form-back"))->text(), QStringLiteral("رجوع إلى الخدمات"));

  // Closing without a request id leaves no form open, so the next picker starts from the services.
  page_->formDone(std::nullopt);
  DelegationServiceModel digital;
  digital.type = QStringLiteral("digital_egypt");
  digital.label = QStringLiteral("مصر الرقمية");
  DelegationServiceModel signature;
  signature.type = QStringLiteral("signature_lawsuit");
  signature.label = QStringLiteral("صحة توقيع");
  DelegationServiceModel unknown;
  unknown.type = QStringLiteral("other_kind");
  unknown.label = QStringLiteral("أخرى");
  // Here the choices are whole services and not subtypes, and the form follows from the type of
  // the child. The second type has no form, yet it is still offered.
  digital.children = {signature, unknown};
  pick(digital, QStringLiteral("signature_lawsuit"));
  EXPECT_EQ(page_->form(), CooperationForm::Signature);

  page_->formDone(std::nullopt);
  pick(digital, QStringLiteral("other_kind"));  // a child without a form
  // The form was cleared just before, so an empty value means that this choice opened nothing. The
  // user gets the same note as for a service that is not available.
  EXPECT_FALSE(page_->form().has_value());
  QWidget* note = nullptr;
  waitUntil([&] {
    note = page_->window()->findChild<QWidget*>(QString::fromLatin1(desktop_workspace::transientNoteObjectName));
    return note != nullptr;
  });
  EXPECT_EQ(qobject_cast<QLabel*>(note)->text(), CooperationPage::snackText());
}

}  // namespace cooperation_test
}  // namespace corvel
