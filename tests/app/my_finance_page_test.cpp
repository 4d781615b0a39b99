// An employee's own custody page as the workspace opens it, against a real server on 127.0.0.1
// and a real account database: the stored copy first, the live answer after it, and the panels
// for no answer, a refusal and an account without custody.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QGlyphRun>
#include <QTextLayout>

#include "corvel/app/feature_pages.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/services/auth_storage_service.h"
#include "corvel/features/employees/presentation/pages/my_finance_page.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/screen_catalog/catalog_frame.h"
#include "tests/network/network_fixture.h"
#include "tests/support/widget_driving.h"

namespace corvel {
namespace {

using namespace testing;
namespace dw = desktop_workspace;

// Both colours are written as ARGB with a full alpha byte (FF), because the checks go through
// QColor::fromRgba, which takes the alpha from the value. Without that byte the expected colour
// would be transparent and would match no tag.
constexpr QRgb kNavy = 0xFF344D70;
constexpr QRgb kRust = 0xFFB4623E;
const QString kInfo = QStringLiteral("/api/employee/info");

// What a reader sees: the text without the invisible marks that keep numbers in their order.
QString plain(QString text) {
  // U+2066 to U+2068 open a bidirectional isolate and U+2069 closes it. They draw nothing but
  // count in a QString comparison, so the expected texts can be written without them.
  text.remove(QChar(0x2066)).remove(QChar(0x2067)).remove(QChar(0x2068)).remove(QChar(0x2069));
  return text;
}

// The amount is Json rather than a number so that a case can also send "500" or "abc" as text. A
// null date leaves the key out of the object instead of sending null. The id is 1 for each
// transaction, so rows that share an id must still show as separate rows.
Json transaction(const Json& amount, const char* type, const char* notes = "", const Json& date = nullptr) {
  Json t{{"id", 1}, {"amount", amount}, {"type", type}, {"notes", notes}};
  if (!date.is_null()) t["date"] = date;
  return t;
}

Json answer(const Json& transactions) {
  return Json{{"success", true},
              {"data", Json{{"employee", Json{{"id", 3}, {"name", "هدى"}}}, {"financial_transactions", transactions}}}};
}

class MyFinancePageTest : public NetworkTest {
 protected:
  // The session has to exist before open(), since the page asks for the signed-in account. The
  // user id 7 differs from the employee id 3 in answer(), so a request that carried the wrong one
  // would be noticed.
  void SetUp() override {
    NetworkTest::SetUp();
    setupDependencies(di::Registry::instance());
    const Json user{{"id", 7},          {"name", "هدى"}, {"email", "h@office.test"}, {"created_at", "2024-01-01T10:00:00Z"},
                    {"updated_at", "2024-01-01T10:00:00Z"}, {"user_type", "LawyerEmployee"}};
    runSync(AuthStorageService::startSession(UserModel::fromJson(user), QStringLiteral("employee-token"), false));
  }
  void TearDown() override {
    // Pages go first, while the server and the registered services still stand. Objects given to
    // deleteLater are freed only when their DeferredDelete events are delivered, and no event loop
    // runs here, so the events are sent by hand.
    windows_.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    NetworkTest::TearDown();  // drops the watched manager from the client first
    // The spy is connected to the manager, so it is released before it.
    replies_.reset();
    manager_.reset();
  }

  // The page inside its catalog frame, shown as the workspace shows it.
  MyFinancePage* open() {
    // featurePage returns a raw pointer, and windows_ takes ownership of it two lines down. The
    // checks are EXPECT and not ASSERT because a fatal assertion needs a function that returns
    // void.
    QWidget* built = featurePage(QStringLiteral("myFinance"), std::nullopt, [](const QString&) {});
    EXPECT_NE(qobject_cast<dw::CatalogFrame*>(built), nullptr) << "the page comes inside its catalog frame";
    windows_.emplace_back(built);
    dw::applyTheme(built, dw::workspaceTheme());
    built->resize(1100, 800);
    built->show();
    auto* page = built->findChild<MyFinancePage*>();
    EXPECT_NE(page, nullptr);
    return page;
  }
  // Looks among the descendants of the page for a widget of this name that is not hidden inside
  // it, so a hidden panel with the same name is passed over. Returns null when there is none;
  // callers use that to check that a panel is absent.
  static QWidget* shown(QWidget* page, const char* name) {
    for (QWidget* w : page->findChildren<QWidget*>(QString::fromLatin1(name)))
      if (w->isVisibleTo(page)) return w;
    return nullptr;
  }
  // Polls until the named widget shows. Pending deletions are delivered on each round so that a
  // panel already replaced is not found again. The lookup is repeated after the layouts settle
  // instead of keeping the pointer seen during the wait, and it can still be null, so callers
  // assert on it.
  static QWidget* waitFor(QWidget* page, const char* name) {
    waitUntil([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return shown(page, name) != nullptr;
    });
    settleLayouts();
    return shown(page, name);
  }
  // Takes the visible labels only. Callers compare the whole list, so an extra label fails a test
  // just as a missing one does.
  static QStringList labels(QWidget* root) {
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>())
      if (label->isVisibleTo(root)) texts << label->text();
    return texts;
  }
  // A missing tag gives a marker text instead of a null dereference, so the comparison fails with
  // a readable message.
  static QString tagText(QWidget* page, const char* name) {
    auto* tag = qobject_cast<dw::Tag*>(shown(page, name));
    return tag ? plain(tag->text()) : QStringLiteral("<no tag>");
  }
  // The order must stay that of TotalsCase::tags: balance, custody, expenses.
  static QStringList totals(QWidget* page) {
    return {tagText(page, "my-finance-balance"), tagText(page, "my-finance-custody"), tagText(page, "my-finance-expenses")};
  }
  // The server's answer from now on (canned answers for one route would be given out in turn).
  void serve(int status, const Json& body) {
    // The status and body are captured by copy because the handler outlives this call. Paths other
    // than kInfo are declined with nullopt. A later serve() replaces the handler, which is how a
    // test changes the answer between two openings.
    server_.handler = [status, body](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (request.path != kInfo) return std::nullopt;
      return CannedAnswer::json(status, body);
    };
  }
  // From now on, the replies the client receives are counted, so a test can wait until a read
  // that changes nothing on screen has ended.
  void watchReplies() {
    // The spy is attached before the client gets the manager, so no reply can slip past the count.
    // Call this before open(), or the page's first read may go through the earlier manager.
    manager_ = std::make_unique<QNetworkAccessManager>();
    replies_ = std::make_unique<QSignalSpy>(manager_.get(), &QNetworkAccessManager::finished);
    ApiHelper::setNetworkManagerForTesting(manager_.get());
  }
  // A reply is counted when finished is emitted, which can be before the page has acted on it. The
  // layouts are therefore settled, replaced widgets deleted, and the layouts settled once more
  // before a test looks at the page.
  void waitForAnswers(int count) {
    waitUntil([&] { return replies_->count() >= count; });
    settleLayouts();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settleLayouts();
  }
  // The test server keeps running; only the client's base address moves to a port where the
  // connection fails.
  void goOffline() { pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort())); }
  void goOnline() { pointAt(server_.baseUrl() + QStringLiteral("/api")); }

  // Owns each frame made by open(). Tests that open the page a second time clear it first, so the
  // second page starts without the first one beside it.
  std::vector<std::unique_ptr<QWidget>> windows_;
  std::unique_ptr<QNetworkAccessManager> manager_;
  std::unique_ptr<QSignalSpy> replies_;
};

// --- Totals

struct TotalsCase {
  // Also becomes the suffix of the test name, so it may hold only letters, digits and underscores.
  const char* name;
  Json transactions;
  QStringList tags;  // current custody, custody, expenses
};

// Without this, GoogleTest would print the parameter as raw bytes when a case fails.
void PrintTo(const TotalsCase& c, std::ostream* os) { *os << c.name; }

class MyFinanceTotals : public MyFinancePageTest, public ::testing::WithParamInterface<TotalsCase> {};

// Texts are compared without the isolate marks, colours with their alpha. The colours are the same
// in all cases, so a negative balance stays navy and only the expenses are rust.
TEST_P(MyFinanceTotals, TagsShowBalanceCustodyAndExpenses) {
  serve(200, answer(GetParam().transactions));
  MyFinancePage* page = open();
  ASSERT_NE(waitFor(page, "my-finance-totals"), nullptr);
  EXPECT_EQ(totals(page), GetParam().tags);
  EXPECT_EQ(qobject_cast<dw::Tag*>(shown(page, "my-finance-balance"))->color(), QColor::fromRgba(kNavy));
  EXPECT_EQ(qobject_cast<dw::Tag*>(shown(page, "my-finance-custody"))->color(), QColor::fromRgba(kNavy));
  EXPECT_EQ(qobject_cast<dw::Tag*>(shown(page, "my-finance-expenses"))->color(), QColor::fromRgba(kRust));
}

// First case: the text "500" counts as a number, so custody is 1000 + 500 = 1500 and the balance
// 1500 - 200 = 1300. Second: 100 - 350.5 = -250.50. Third: the type with a trailing space still
// counts as an expense of 50, the 70 of another type enters neither total, and "abc" counts as 0,
// which leaves 0 - 50 = -50.
INSTANTIATE_TEST_SUITE_P(
    Cases, MyFinanceTotals,
    ::testing::Values(
        TotalsCase{"custodyAndExpense",
                   Json::array({transaction(1000, "عهدة"), transaction("500", "عهدة"), transaction(200, "مصروف")}),
                   {"العهدة الحالية: 1300 ج.م", "العهد: 1500 ج.م", "المصروفات: 200 ج.م"}},
        TotalsCase{"overspentKeepsTheMinus", Json::array({transaction(100, "عهدة"), transaction(350.5, "مصروف")}),
                   {"العهدة الحالية: -250.50 ج.م", "العهد: 100 ج.م", "المصروفات: 350.50 ج.م"}},
        TotalsCase{"trimmedTypeCountsOtherTypesDoNot",
                   Json::array({transaction(50, "مصروف "), transaction(70, "سلفة"), transaction("abc", "عهدة")}),
                   {"العهدة الحالية: -50 ج.م", "العهد: 0 ج.م", "المصروفات: 50 ج.م"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MyFinancePageTest, ANegativeBalanceKeepsItsMinusInFrontOfTheDigitsInTheArabicLine) {
  serve(200, answer(Json::array({transaction(100, "عهدة"), transaction(350.5, "مصروف")})));
  MyFinancePage* page = open();
  ASSERT_NE(waitFor(page, "my-finance-totals"), nullptr);
  // Taken as it is and not through plain(), because the invisible marks are what keeps the minus
  // in its place.
  const QString text = qobject_cast<dw::Tag*>(shown(page, "my-finance-balance"))->text();
  // The order of characters in the string says nothing about where they are drawn. QTextLayout
  // applies the bidirectional rules, and glyph positions exist once a line has been created
  // between beginLayout and endLayout.
  QTextLayout layout(text, QFont());
  QTextOption option;
  option.setTextDirection(Qt::RightToLeft);
  layout.setTextOption(option);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const int minus = int(text.indexOf(QLatin1Char('-')));
  ASSERT_GE(minus, 0);
  // Read left to right as a number: the minus stands on the left of the 2 that follows it.
  const auto centre = [&](int at) {
    // Asks for the glyphs of a single character and takes the middle of their box as its place on
    // the line.
    const QList<QGlyphRun> runs = layout.glyphRuns(at, 1);
    return runs.isEmpty() ? -1.0 : runs.first().boundingRect().center().x();
  };
  EXPECT_LT(centre(minus), centre(minus + 1));
}

// --- Rows

TEST_F(MyFinancePageTest, RowsInOrderWithTypeColourAmountNotesAndDateBeforeT) {
  // Between them the rows cover a type with a trailing space, a date with a time, a bare date, a
  // missing date, and notes that are empty or only blanks.
  serve(200,
                 answer(Json::array({transaction(12.5, "مصروف ", "مواصلات", "2026-03-05T09:07:00.000000Z"),
                                     transaction(40, "عهدة", "", "2026-03-01"), transaction(7, "سلفة", "  ")})));
  MyFinancePage* page = open();
  ASSERT_NE(waitFor(page, "my-finance-transactions"), nullptr);
  // The request names the account (7, as a user), not the employee id 3 that the answer carries.
  EXPECT_EQ(server_.requestsTo(kInfo).back().query.toString(), QStringLiteral("id=7&id_type=user"));
  const QAbstractItemModel* model = page->transactionsView()->model();
  ASSERT_EQ(model->rowCount(), 3);
  struct Row {
    QString amount, type, notes, date;
    QRgb color;
  };
  // Only the expense type is rust. The third type is navy like custody, although it is left out of
  // the totals.
  const Row expected[] = {{"12.50 ج.م", "مصروف ", "مواصلات", "2026-03-05", kRust},
                          {"40 ج.م", "عهدة", "", "2026-03-01", kNavy},
                          {"7 ج.م", "سلفة", "", "", kNavy}};
  for (int i = 0; i < 3; ++i) {
    const QModelIndex row = model->index(i, 0);
    SCOPED_TRACE(i);
    EXPECT_EQ(plain(row.data().toString()), expected[i].amount);
    // Type and notes are trimmed before comparing, so the model may keep or drop outer blanks. The
    // date is compared exactly: everything from the T on must be gone, and a missing date must
    // give an empty text.
    EXPECT_EQ(row.data(MyFinanceTransactionsModel::typeRole).toString().trimmed(), expected[i].type.trimmed());
    EXPECT_EQ(row.data(MyFinanceTransactionsModel::notesRole).toString().trimmed(), expected[i].notes);
    EXPECT_EQ(row.data(MyFinanceTransactionsModel::dateRole).toString(), expected[i].date);
    EXPECT_EQ(row.data(MyFinanceTransactionsModel::typeColorRole).value<QColor>(), QColor::fromRgba(expected[i].color));
  }
  EXPECT_EQ(shown(page, "my-finance-empty"), nullptr);
}

TEST_F(MyFinancePageTest, NoTransactionsShowsZeroTagsAndTheEmptyPanel) {
  serve(200, answer(Json::array()));
  MyFinancePage* page = open();
  QWidget* empty = waitFor(page, "my-finance-empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(labels(empty), (QStringList{"لا توجد معاملات", "لم تُسجَّل لك عهدة أو مصروفات بعد."}));
  EXPECT_EQ(totals(page), (QStringList{"العهدة الحالية: 0 ج.م", "العهد: 0 ج.م", "المصروفات: 0 ج.م"}));
  // With no rows there is no view at all, not an empty one, which is why other tests check this
  // pointer before they use it.
  EXPECT_EQ(page->transactionsView(), nullptr);
}

// --- Stored copy and failures

TEST_F(MyFinancePageTest, StoredCopyShowsWhileTheLiveReadRunsThenTheLiveAnswerReplacesIt) {
  serve(200, answer(Json::array({transaction(300, "عهدة")})));
  // Set before the page opens, since opening it sends the request. Once heldCount() is 1 the read
  // has reached the server but cannot finish, so the state in between can be checked without a
  // race.
  server_.holdAnswers(true);
  MyFinancePage* first = open();
  waitUntil([&] { return server_.heldCount() == 1; });
  EXPECT_NE(shown(first, "my-finance-loading"), nullptr) << "nothing stored yet: the spinner";
  server_.releaseHeld();
  ASSERT_NE(waitFor(first, "my-finance-transactions"), nullptr);
  EXPECT_EQ(shown(first, "my-finance-loading"), nullptr);
  windows_.clear();

  // One more row than the stored copy, so the row count and the balance (300, then 300 - 100 =
  // 200) tell which of the two is on screen.
  serve(200, answer(Json::array({transaction(300, "عهدة"), transaction(100, "مصروف")})));
  server_.holdAnswers(true);
  MyFinancePage* page = open();
  waitUntil([&] { return server_.heldCount() == 1; });
  ASSERT_NE(waitFor(page, "my-finance-transactions"), nullptr) << "the stored copy, before the server answered";
  EXPECT_EQ(page->transactionsView()->model()->rowCount(), 1);
  EXPECT_EQ(tagText(page, "my-finance-balance"), QStringLiteral("العهدة الحالية: 300 ج.م"));

  server_.releaseHeld();
  // The view is fetched anew on each round and checked for null, because the page may build
  // another one when the answer arrives.
  waitUntil([&] { return page->transactionsView() && page->transactionsView()->model()->rowCount() == 2; });
  settleLayouts();
  EXPECT_EQ(tagText(page, "my-finance-balance"), QStringLiteral("العهدة الحالية: 200 ج.م"));
  EXPECT_EQ(server_.requestsTo(kInfo).size(), 2u) << "one live read per opening";
}

TEST_F(MyFinancePageTest, OfflineWithAStoredCopyShowsItAndNoError) {
  serve(200, answer(Json::array({transaction(1000, "عهدة"), transaction(250, "مصروف", "ورق")})));
  ASSERT_NE(waitFor(open(), "my-finance-transactions"), nullptr);
  windows_.clear();

  goOffline();
  // A failed connection also ends in finished, so the spy sees it. Without this wait the check for
  // no error panel could run before the failure and prove nothing.
  watchReplies();
  MyFinancePage* page = open();
  ASSERT_NE(waitFor(page, "my-finance-transactions"), nullptr);
  EXPECT_EQ(page->transactionsView()->model()->rowCount(), 2);
  EXPECT_EQ(tagText(page, "my-finance-balance"), QStringLiteral("العهدة الحالية: 750 ج.م"));
  // The live read fails; the copy stays and no error panel replaces it.
  waitForAnswers(1);
  EXPECT_EQ(shown(page, "my-finance-error"), nullptr);
  EXPECT_NE(page->transactionsView(), nullptr);
}

TEST_F(MyFinancePageTest, ARefusalAfterAStoredCopyLeavesTheCopy) {
  serve(200, answer(Json::array({transaction(90, "عهدة")})));
  ASSERT_NE(waitFor(open(), "my-finance-transactions"), nullptr);
  windows_.clear();

  // Unlike the offline case, the server does answer here, with an error status; the copy of 90
  // must survive that too.
  serve(500, Json{{"message", "خطأ في الخادم"}});
  watchReplies();
  MyFinancePage* page = open();
  waitForAnswers(1);
  EXPECT_EQ(shown(page, "my-finance-error"), nullptr);
  ASSERT_NE(page->transactionsView(), nullptr);
  EXPECT_EQ(tagText(page, "my-finance-custody"), QStringLiteral("العهد: 90 ج.م"));
}

struct FailureCase {
  const char* name;
  // When set, the request never reaches the server, so the status of that case has no effect.
  bool offline;
  int status;
  QString message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class MyFinanceFailures : public MyFinancePageTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MyFinanceFailures, WithoutACopyTheFailurePanelCarriesTheUserMessage) {
  if (GetParam().offline) goOffline();
  serve(GetParam().status, Json{{"message", "تعذّر على الخادم"}});
  MyFinancePage* page = open();
  QWidget* panel = waitFor(page, "my-finance-error");
  ASSERT_NE(panel, nullptr);
  // The whole list is compared: the panel shows the client's own wording, and the server's message
  // must not appear in it.
  EXPECT_EQ(labels(panel), (QStringList{"تعذّر تحميل العهدة", GetParam().message}));
  EXPECT_EQ(page->transactionsView(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, MyFinanceFailures,
                         ::testing::Values(FailureCase{"offline", true, 200, "تعذّر الاتصال الآمن بالخادم؛ تحقق من الإنترنت ثم أعد المحاولة"},
                                           FailureCase{"serverError", false, 500, "الخادم غير متاح مؤقتًا؛ أعد المحاولة لاحقًا"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MyFinancePageTest, NotFoundIsAnAccountWithoutCustodyNotAnError) {
  // A 404 gets a panel of its own, with neither the error panel nor the totals, while the 500
  // above counts as a failure.
  serve(404, Json{{"message", "not found"}});
  MyFinancePage* page = open();
  QWidget* panel = waitFor(page, "my-finance-none");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(labels(panel), (QStringList{"لا توجد عهدة لهذا الحساب", "العهدة تخص حسابات الموظفين والمحامين المساعدين."}));
  EXPECT_EQ(shown(page, "my-finance-error"), nullptr);
  EXPECT_EQ(shown(page, "my-finance-totals"), nullptr);
}

TEST(MyFinanceMoney, WholeBareOthersTwoDecimalsNonFiniteZero) {
  // A whole amount has no decimals and others have two. Negative zero must lose its sign, and
  // infinity and NaN show as 0 so that neither reaches the screen as text.
  const std::pair<double, const char*> cases[] = {{250, "250 ج.م"},       {12.5, "12.50 ج.م"}, {40, "40 ج.م"},
                                                  {-250.5, "-250.50 ج.م"}, {-0.0, "0 ج.م"},
                                                  {qInf(), "0 ج.م"},       {qQNaN(), "0 ج.م"}};
  for (const auto& [amount, text] : cases) EXPECT_EQ(MyFinancePage::money(amount), QString::fromUtf8(text)) << amount;
}

}  // namespace
}  // namespace corvel
