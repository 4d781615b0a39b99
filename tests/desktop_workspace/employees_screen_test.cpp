// The employees screen and its finance tab offscreen, with a host whose detail futures the tests
// resolve: search, selection, memory, saved then live details, deletion, finance and the preview.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <any>
#include <memory>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/employee_actions/employee_actions.h"
#include "desktop_workspace/src/employees_page/employee_permissions_panel.h"
#include "desktop_workspace/src/employees_page/employees_design.h"
#include "desktop_workspace/src/workspace/records_memory_scope.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace dw = desktop_workspace;
using dw::Json;

namespace employees_screen_test {

QString u(const char16_t* text) { return QString::fromUtf16(text); }

// Each call builds a new list, so passing the same JSON twice still hands the screen two separate
// lists.
dw::RowList rowsFrom(const char* json) {
  auto list = std::make_shared<QList<Json>>();
  for (const Json& row : Json::parse(json)) list->append(row);
  return list;
}

// The rows differ on purpose: only the second has a department, and the third has neither name nor
// national id, which exercises the fallback name and the search over absent fields.
const char* kStaff = R"([
  {"id": 1, "name": "Ahmed Samy", "phone": "0100", "national_id": "2900", "user_type": "LawyerEmployee"},
  {"id": 2, "name": "منى علي", "phone": "0111", "national_id": "2911", "department": "Accounts", "user_type": "AdminEmployee"},
  {"id": 3, "phone": "0122", "role": "Owner"}
])";

// A host whose calls the tests see and whose detail answers they give.
struct Host {
  // Entries for a row are a verb, a space and its id, such as "details 1". The order is kept, so
  // tests can also check which call came first.
  QStringList calls;
  // Keyed by row id, holding the latest request only. A test that wants to answer an older request
  // must copy its pointer before the next one replaces it.
  QHash<QString, std::shared_ptr<QPromise<Json>>> live;
  QHash<QString, std::shared_ptr<QPromise<std::optional<Json>>>> saved;
  std::shared_ptr<QPromise<void>> financeCall;
  // Written by both saving and deleting a transaction, so it holds whichever came last.
  Json lastValues;
  // Left empty, the screen falls back to its own text after a deletion.
  std::optional<QString> deleteMessage;
  int reloads = 0;
  QStringList navigated;

  // The id is taken as JSON text: the number 1 gives "1", and a row without an id gives "null".
  static QString id(const Json& row) { return QString::fromStdString(row.value("id", Json()).dump()); }

  // The closures capture this host, so it has to outlive the screens that receive them.
  dw::EmployeeActions actions(bool withFinance = true) {
    dw::EmployeeActions a;
    a.details = [this](const Json& row) {
      calls << QStringLiteral("details ") + id(row);
      // Left pending, so the test decides when, in which order and with what result the details
      // arrive.
      auto p = std::make_shared<QPromise<Json>>();
      p->start();
      live[id(row)] = p;
      return p->future();
    };
    a.savedDetails = [this](const Json& row) {
      calls << QStringLiteral("saved ") + id(row);
      auto p = std::make_shared<QPromise<std::optional<Json>>>();
      p->start();
      saved[id(row)] = p;
      return p->future();
    };
    a.openEdit = [this](const Json& row) { calls << QStringLiteral("edit ") + id(row); };
    a.deleteEmployee = [this](const Json& row) {
      calls << QStringLiteral("delete ") + id(row);
      return dw::readyFuture(deleteMessage);
    };
    a.account = [](const Json&) { return dw::AccountActions{}; };
    // Permission calls succeed at once and are not recorded; their effect shows only in the
    // details call that follows a save.
    a.permissions = dw::EmployeePermissionActions{
        [](const Json&, bool) { return dw::readyFuture(); },
        [](const Json&, const QString&, const Json&) { return dw::readyFuture(); },
        [](const QString&) { return dw::readyFuture(QList<Json>()); },
        [](const Json&, const QString&, const Json&) { return dw::readyFuture(); },
        [](const Json&, const QString&, const Json&) { return dw::readyFuture(); }};
    // When left out, the finance bundle stays unset, and the finance tab then navigates instead of
    // opening its dialog.
    if (withFinance)
      a.finance = dw::EmployeeFinanceActions{[this](const Json&, const Json& values) {
                                               lastValues = values;
                                               calls << QStringLiteral("saveTransaction");
                                               // Saving a transaction waits for the test, which can
                                               // let it fail or succeed. Deleting one, below,
                                               // completes immediately.
                                               financeCall = std::make_shared<QPromise<void>>();
                                               financeCall->start();
                                               return financeCall->future();
                                             },
                                             [this](const Json&, const Json& t) {
                                               lastValues = t;
                                               calls << QStringLiteral("deleteTransaction");
                                               return dw::readyFuture();
                                             }};
    return a;
  }
  int count(const QString& prefix) const {
    int n = 0;
    // Matches by prefix: "details" counts the requests for all rows, "details 2" those for row 2.
    // With longer ids "details 1" would match "details 11" as well.
    for (const QString& call : calls) n += call.startsWith(prefix) ? 1 : 0;
    return n;
  }
};

// Shows one screen at a time in a window whose width the tests control. The usual course is
// config(), show(), then answerSaved() or answerLive() to resolve what the screen asked of the
// host, with settle() after each step so that continuations and deletions have run before anything
// is checked.
class EmployeesScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->setLayoutDirection(Qt::RightToLeft);
    window->resize(1300, 900);
    // The fixture keeps a reference to the memory, so what one screen remembers is still there
    // after it is deleted and another is shown.
    scope = new dw::RecordsMemoryScope(memory, window.get());
    layout = new QVBoxLayout(window.get());
    // With no margins here, the screen gets the full width of the window.
    layout->setContentsMargins(0, 0, 0, 0);
    window->show();
  }
  void TearDown() override {
    // Must happen before the members are destroyed: `host` is declared last and would go first,
    // while the screen's callbacks still point to it.
    window.reset();
    settle();
  }
  // Deferred deletions are sent explicitly because processEvents() alone does not run them here,
  // and repeated because one round can post work for the next.
  static void settle() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  dw::EmployeesConfig config(const char* rows, bool connected = true, bool withFinance = true) {
    dw::EmployeesConfig c;
    c.rows = dw::readyFuture(rowsFrom(rows));
    // Raised on every call, so each config counts as a new list even when its rows are the same.
    c.rowsGeneration = ++rowsGeneration;
    c.navigate = [this](const QString& id) { host.navigated << id; };
    // Without actions the screen is a preview that has no host to call.
    if (connected) c.actions = host.actions(withFinance);
    c.reload = [this] { ++host.reloads; };
    return c;
  }
  // Doesn't remove an earlier screen; a test that shows a second one deletes the first itself.
  dw::EmployeesDesign* show(dw::EmployeesConfig c) {
    screen = new dw::EmployeesDesign(std::move(c));
    layout->addWidget(screen);
    settle();
    return screen;
  }

  template <typename T = QWidget>
  T* find(const QString& key) const {
    // Widgets of hidden tabs or replaced views may share a name, so only one that is visible
    // within the window counts.
    for (T* found : window->findChildren<T*>(key))
      if (found->isVisibleTo(window.get())) return found;
    return nullptr;
  }
  // A dialog is a window of its own, so its own visibility is asked instead of visibility relative
  // to the main window. The QPointer turns null if closing deletes the dialog.
  QPointer<QDialog> dialog(const QString& key) const {
    for (QDialog* found : window->findChildren<QDialog*>(key))
      if (found->isVisible()) return found;
    return nullptr;
  }
  void click(QWidget* where, const QString& key) {
    ASSERT_NE(where, nullptr) << key.toStdString();
    QAbstractButton* button = nullptr;
    for (auto* found : where->findChildren<QAbstractButton*>(key))
      if (found->isVisibleTo(where)) button = found;
    ASSERT_NE(button, nullptr) << key.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  void click(const QString& key) { click(window.get(), key); }
  void search(const QString& text) {
    auto* input = find<dw::ListSearchField>(QStringLiteral("employees-search"))->input();
    // Everything is selected first, so the new text replaces the old query instead of extending
    // it.
    input->selectAll();
    if (text.isEmpty())
      input->del();
    else
      input->insert(text);
    settle();
  }
  QString textOf(const QString& key) const {
    auto* label = find<QLabel>(key);
    return label ? label->text() : QStringLiteral("<none>");
  }
  // Reads the list's model rather than painted cards, so rows scrolled out of view are included
  // and the order is the list's own.
  QStringList cards() const {
    QStringList names;
    auto* model = screen->list()->model();
    for (int row = 0; row < model->rowCount(); ++row) names << model->index(row, 0).data().toString();
    return names;
  }
  // Empty both when no detail is shown and when the shown row has no name.
  QString shownName() const { return screen->shownDetail() ? QString::fromStdString((*screen->shownDetail()).value("name", "")) : QString(); }
  QStringList notes() const {
    QStringList texts;
    // Notes are collected by object name across the window. Several can exist at once, which is
    // why tests ask whether a text is among them.
    for (QLabel* note : window->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName))) texts << note->text();
    return texts;
  }
  void answerLive(const QString& id, const char* json) {
    ASSERT_TRUE(host.live.contains(id)) << id.toStdString();
    // Resolves the latest request for this id. One promise takes one answer, so a second call for
    // the same id needs a new request in between.
    host.live[id]->addResult(Json::parse(json));
    host.live[id]->finish();
    settle();
  }
  void answerSaved(const QString& id, std::optional<Json> value) {
    ASSERT_TRUE(host.saved.contains(id)) << id.toStdString();
    host.saved[id]->addResult(std::move(value));
    host.saved[id]->finish();
    settle();
  }

  std::unique_ptr<QWidget> window;
  std::shared_ptr<dw::PageMemory> memory = std::make_shared<dw::PageMemory>();
  dw::RecordsMemoryScope* scope = nullptr;
  QVBoxLayout* layout = nullptr;
  dw::EmployeesDesign* screen = nullptr;
  quint64 rowsGeneration = 0;
  Host host;
};

// Covers the accepted key names and spellings. A blank value is passed over: {"user_type": " ",
// "role": "Owner"} gives "Owner". An unknown type is shown as written, and both it and a missing
// type get the same colour as an administrative employee.
TEST(EmployeeTypeLabel, ReadsTheFirstPresentTypeKey) {
  struct Case {
    const char* row;
    std::optional<QString> label;
    QRgb color;
  };
  const Case cases[] = {
      {R"({"user_type": "LawyerEmployee"})", u(u"محامٍ مساعد"), 0xFF344D70},
      {R"({"userType": "AdminEmployee"})", u(u"موظف إداري"), 0xFF7A5BA8},
      {R"({"employee_type": " assistant_lawyer "})", u(u"محامٍ مساعد"), 0xFF344D70},
      {R"({"employeeType": "Assistant Lawyer"})", u(u"محامٍ مساعد"), 0xFF344D70},
      {R"({"role": "محامي"})", u(u"محامٍ مساعد"), 0xFF344D70},
      {R"({"role": "موظف اداري"})", u(u"موظف إداري"), 0xFF7A5BA8},
      {R"({"user_type": " ", "role": "Owner"})", QStringLiteral("Owner"), 0xFF7A5BA8},
      {R"({"name": "x"})", std::nullopt, 0xFF7A5BA8},
  };
  for (const Case& c : cases) {
    const auto label = dw::employeeTypeLabel(Json::parse(c.row));
    EXPECT_EQ(label, c.label) << c.row;
    EXPECT_EQ(dw::employeeTypeColor(label).rgba(), c.color) << c.row;
  }
}

TEST(EmployeeMoney, WholeNumbersBareOthersWithTwoDecimals) {
  // 1e300 * 1e10 exceeds the range of a double and becomes infinity, which is shown as "0". 0.125
  // is exact in binary, so it is a true tie and must round up to "0.13".
  const std::pair<double, const char*> cases[] = {{1500.0, "1500"}, {12.5, "12.50"}, {-250.5, "-250.50"},
                                                  {0, "0"}, {1e300 * 1e10, "0"}, {0.125, "0.13"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(dw::employeeMoney(value), QString::fromLatin1(text)) << value;
}

TEST_F(EmployeesScreenTest, WithNoEmployeesEachAreaSaysSo) {
  show(config("[]"));
  EXPECT_EQ(textOf("employees-count"), u(u"لا يوجد موظفون مضافون بعد"));
  EXPECT_NE(find("employees-no-results"), nullptr);
  EXPECT_NE(find("employees-detail-empty"), nullptr);
  // With no row to select there is nothing to ask details for.
  EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(EmployeesScreenTest, RowsLoadingAndFailureFillTheWholeScreen) {
  auto rows = std::make_shared<QPromise<dw::RowList>>();
  rows->start();
  auto c = config("[]");
  // Replaces the finished rows from config() with a pending future, which holds the screen in its
  // loading state until the exception is set.
  c.rows = rows->future();
  show(c);
  EXPECT_NE(find("employees-loading"), nullptr);
  rows->setException(std::make_exception_ptr(dw::WorkspaceActionException("x")));
  rows->finish();
  settle();
  EXPECT_NE(find("employees-failed"), nullptr);
  // The failure takes the place of the search field as well, not just the list.
  EXPECT_EQ(find("employees-search"), nullptr);
}

TEST_F(EmployeesScreenTest, SearchFiltersOverNamePhoneNationalIdAndDepartmentAndKeepsThePosition) {
  show(config(kStaff, false));
  EXPECT_EQ(textOf("employees-count"), u(u"3 من الموظفين والمحامين المساعدين"));
  EXPECT_EQ(cards(), (QStringList{"Ahmed Samy", u(u"منى علي"), u(u"بدون اسم")}));
  struct Case {
    QString query;
    QStringList shown;
  };
  // "ahmed" and "accounts" show that case is ignored, " 0111 " that blanks around the query are
  // dropped, and "01" matches all three phones. "Owner" finds nothing because the role isn't
  // searched; it stands last so that the checks after the loop see an empty list.
  const Case cases[] = {{"ahmed", {"Ahmed Samy"}},       {" 0111 ", {u(u"منى علي")}},
                        {"2900", {"Ahmed Samy"}},        {"accounts", {u(u"منى علي")}},
                        {"01", {"Ahmed Samy", u(u"منى علي"), u(u"بدون اسم")}}, {"Owner", {}}};
  for (const Case& c : cases) {
    search(c.query);
    EXPECT_EQ(cards(), c.shown) << c.query.toStdString();
  }
  EXPECT_NE(find("employees-no-results"), nullptr);
  EXPECT_NE(find("employees-detail-empty"), nullptr);
  search("");
  // The empty result left nothing selected, so clearing the query starts again from the first
  // card.
  EXPECT_EQ(screen->selectedPosition(), 0);
  EXPECT_EQ(shownName(), "Ahmed Samy");

  screen->tapCard(2);
  settle();
  search("01");  // still three: the third card stays selected
  EXPECT_EQ(screen->selectedPosition(), 2);
  search("0111");  // one left: position 2 is outside, the first card is selected
  EXPECT_EQ(screen->selectedPosition(), 0);
  EXPECT_EQ(shownName(), u(u"منى علي"));
  search("");
  // The employee found by the search isn't followed: position 0 of the full list is the first row
  // again.
  EXPECT_EQ(shownName(), "Ahmed Samy");  // selection by position while searching
}

TEST_F(EmployeesScreenTest, SavedCopyThenLiveAndNoSecondCallOnAKeystrokeOrTabSwitch) {
  show(config(kStaff));
  // The saved copy is requested before the live details, and both requests go out as soon as the
  // first row is selected.
  EXPECT_EQ(host.calls, (QStringList{"saved 1", "details 1"}));
  EXPECT_NE(find("employee-details-progress"), nullptr);
  answerSaved("1", Json::parse(R"({"address": "saved street"})"));
  // The saved address fills the field while the live request is still open; the live answer then
  // takes its place.
  EXPECT_EQ(textOf("employee-field-address-value"), "saved street");
  answerLive("1", R"({"address": "live street", "email": "a@b.c"})");
  EXPECT_EQ(textOf("employee-field-address-value"), "live street");
  EXPECT_EQ(textOf("employee-field-email-value"), "a@b.c");

  // Compared by identity afterwards. Had the view been rebuilt, this pointer would be null or
  // differ from the one found.
  QPointer<QWidget> view = find("employee-detail-view");
  search("a");
  search("");
  EXPECT_EQ(find("employee-detail-view"), view.data());  // a keystroke does not rebuild the detail
  click("employee-tab-2");
  click("employee-tab-0");
  EXPECT_EQ(host.count("details"), 1);
  EXPECT_EQ(host.count("saved"), 1);

  // Another employee while his details load; the first one's late answer changes nothing.
  screen->tapCard(1);
  settle();
  // Keeps the first request alive: returning to this employee replaces the entry in `live`, and
  // the late answer could no longer be given.
  auto first = host.live["2"];
  screen->tapCard(0);
  settle();
  screen->tapCard(1);
  settle();
  EXPECT_EQ(host.count("details 2"), 2);
  first->addResult(Json::parse(R"({"address": "stale"})"));
  first->finish();
  settle();
  // The second request is still unanswered, so progress must remain; the stale result neither
  // fills the fields nor ends the loading.
  EXPECT_NE(find("employee-details-progress"), nullptr);
}

TEST_F(EmployeesScreenTest, LiveFailureShowsTheErrorUnlessASavedCopyIsShown) {
  show(config(kStaff));
  // The saved copy for row 1 is deliberately left unanswered, so there is nothing to show in place
  // of the error.
  host.live["1"]->setException(std::make_exception_ptr(dw::WorkspaceActionException(u(u"تعذّر الاتصال"))));
  host.live["1"]->finish();
  settle();
  EXPECT_NE(find("employee-details-failed"), nullptr);
  screen->tapCard(1);
  settle();
  answerSaved("2", Json::parse(R"({"address": "saved"})"));
  host.live["2"]->setException(std::make_exception_ptr(dw::WorkspaceActionException("x")));
  host.live["2"]->finish();
  settle();
  // Here the saved copy arrived first, so it stays on screen and the failure doesn't replace it.
  EXPECT_EQ(find("employee-details-failed"), nullptr);
  EXPECT_EQ(textOf("employee-field-address-value"), "saved");
}

// Follows one matcher generation through three configs, then two remembered entries. The order of
// precedence it checks is matcher first, but once per generation, then the remembered id, then the
// first row.
TEST_F(EmployeesScreenTest, TheMatcherSelectsTheNewRowOnceAndMemoryRestoresIdAndTab) {
  auto c = config(kStaff);
  c.selectedMatcher = [](const Json& row) { return row.value("id", 0) == 4; };
  c.matcherGeneration = 1;
  show(c);
  // A matcher that finds nothing isn't used up; the same generation gets another chance with the
  // next rows.
  EXPECT_EQ(screen->selectedPosition(), 0);  // no row 4 yet: tried again later
  auto next = config(R"([{"id": 1, "name": "a"}, {"id": 4, "name": "new"}])");
  next.selectedMatcher = c.selectedMatcher;
  next.matcherGeneration = 1;
  screen->setConfig(next);
  settle();
  EXPECT_EQ(screen->selectedPosition(), 1);
  screen->tapCard(0);
  settle();
  answerLive("1", "{}");
  click("employee-tab-2");
  auto again = config(R"([{"id": 1, "name": "a"}, {"id": 4, "name": "new"}])");
  again.selectedMatcher = c.selectedMatcher;
  // The generation already selected its row, so the user's later choice of the first card stands,
  // along with the open tab.
  again.matcherGeneration = 1;
  screen->setConfig(again);
  settle();
  EXPECT_EQ(screen->selectedPosition(), 0);
  EXPECT_EQ(screen->openTab(), 2);

  // The pointer form of any_cast yields null for a missing or differently typed entry instead of
  // throwing. The entry pairs the id as text with the tab index.
  const auto* entry = std::any_cast<std::pair<QString, int>>(&(*memory)[QStringLiteral("employees")]);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(*entry, std::make_pair(QStringLiteral("1"), 2));
  // Deleted before the memory is rewritten, so the old screen can't write over the entry set for
  // the next one.
  delete screen;
  (*memory)[QStringLiteral("employees")] = std::make_pair(QStringLiteral("4"), 3);
  show(config(R"([{"id": 1, "name": "a"}, {"id": 4, "name": "new"}])"));
  // No matcher in this config, so the remembered id 4 decides and is found at position 1, with its
  // tab.
  EXPECT_EQ(screen->selectedPosition(), 1);
  EXPECT_EQ(screen->openTab(), 3);
  delete screen;
  (*memory)[QStringLiteral("employees")] = std::make_pair(QStringLiteral("99"), 3);
  show(config(kStaff));
  EXPECT_EQ(screen->selectedPosition(), 0);
  // Id 99 is not in the list, and the remembered tab is dropped with it: tab 3 belonged to that
  // employee.
  EXPECT_EQ(screen->openTab(), 0);
}

TEST_F(EmployeesScreenTest, DeleteConfirmsShowsTheDefaultTextSelectsTheFirstAndReloads) {
  show(config(kStaff));
  screen->tapCard(1);
  settle();
  answerLive("2", R"({})");
  click("employee-delete");
  // Held weakly because confirming may delete the dialog.
  QPointer<QDialog> ask = dialog("confirm-action-dialog");
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->findChild<QLabel*>("confirm-action-text")->text(),
            u(u"هل تريد حذف الموظف «منى علي»؟ لا يمكن التراجع عن الحذف."));
  click(ask, "confirm-action");
  EXPECT_EQ(host.count("delete 2"), 1);
  EXPECT_TRUE(notes().contains(u(u"تم حذف الموظف")));
  // The rows are unchanged, since this host only counts reloads; the move to the first card comes
  // from the deletion itself.
  EXPECT_EQ(screen->selectedPosition(), 0);
  EXPECT_EQ(host.reloads, 1);
  answerLive("1", "{}");
  click("employee-edit");
  EXPECT_EQ(host.calls.last(), "edit 1");
}

TEST_F(EmployeesScreenTest, ThePreviewShowsTheListRowAndNavigatesInsteadOfActing) {
  show(config(kStaff, false));
  EXPECT_EQ(find("employee-edit"), nullptr);
  EXPECT_EQ(find("employee-delete"), nullptr);
  // The number comes from the list row, because the preview never asks for details.
  EXPECT_EQ(textOf("employee-field-national_id-value"), "2900");
  click("employees-add");
  click("employee-tab-2");
  EXPECT_NE(find("employee-finance-empty"), nullptr);
  click("employee-add-transaction");
  EXPECT_EQ(host.navigated, (QStringList{"employeeEdit", "employeeFinance"}));
  click("employee-tab-1");
  EXPECT_NE(find("permissions-preview-note"), nullptr);
  EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(EmployeesScreenTest, BreakpointsFollowTheWidth) {
  show(config(kStaff, false));
  // The layout would otherwise reset the geometry set in the loops below.
  layout->removeWidget(screen);  // sized by hand from here
  struct Case {
    int width;
    bool stacked;
    bool side;
  };
  for (const Case& c : {Case{639, true, false}, Case{640, false, false}, Case{899, false, false}, Case{900, false, true}}) {
    screen->setGeometry(0, 0, c.width + 40, 800);  // the page's margins take 40
    settle();
    // Confirms the 40 pixels taken by the margins before the breakpoints are judged; a screen of
    // 679 has to give a header of 639.
    ASSERT_EQ(screen->findChild<QWidget*>("employees-header")->width(), c.width);
    EXPECT_EQ(screen->property("headerStacked").toBool(), c.stacked) << c.width;
    // Between 640 and 899 neither holds: the header is on one line, but list and detail are not
    // yet beside each other.
    EXPECT_EQ(screen->property("sideBySide").toBool(), c.side) << c.width;
  }
  // The information grid: two columns from a detail 560 wide.
  for (const auto& [width, columns] : {std::pair{559, 1}, std::pair{560, 2}}) {
    screen->setGeometry(0, 0, width + 40, 800);  // the page's margins take 40
    settle();
    auto* detail = screen->findChild<QWidget*>("employees-detail");
    // At these widths list and detail aren't side by side, so the detail gets all the space within
    // the margins.
    ASSERT_EQ(detail->width(), width);
    QWidget* grid = nullptr;
    // The grid is recognised by its "columns" property, and only one visible in the open tab
    // counts.
    for (auto* w : detail->findChildren<QWidget*>())
      if (w->property("columns").isValid() && w->isVisibleTo(detail)) grid = w;
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->property("columns").toInt(), columns) << width;
  }
}

TEST_F(EmployeesScreenTest, FinanceTotalsLinesAndTheirActions) {
  show(config(kStaff));
  answerLive("1", R"({"transactions": [
      {"id": 11, "type": "عهدة", "amount": 1000, "date": "2024-05-01T10:30:00"},
      {"id": 12, "type": " مصروف ", "amount": "1250.5", "notes": "ورق", "date": "2024-05-02 09:00"},
      {"id": 13, "type": "سلفة", "amount": 12.5, "date": "2024-05-03"},
      {"id": 14, "type": "مصروف", "amount": "abc"}, "junk"]})");
  click("employee-tab-2");
  // Custody minus expenses: 1000 - 1250.5 = -250.50. The 12.5 advance enters neither total, the
  // amount given as text is read as a number, and "abc" counts as 0.
  EXPECT_EQ(textOf("employee-finance-current"), "-250.50");
  EXPECT_EQ(textOf("employee-finance-expenses"), "1250.50");
  EXPECT_EQ(textOf("employee-finance-custody"), "1000");
  EXPECT_EQ(textOf("employee-transaction-0-amount"), u(u"1000 ج.م"));
  EXPECT_EQ(textOf("employee-transaction-2-amount"), u(u"12.50 ج.م"));
  EXPECT_EQ(textOf("employee-transaction-3-amount"), u(u"0 ج.م"));
  // Only the day is shown, whether the time follows a T, a space or is absent.
  EXPECT_EQ(textOf("employee-transaction-0-date"), "2024-05-01");
  EXPECT_EQ(textOf("employee-transaction-1-date"), "2024-05-02");
  EXPECT_EQ(textOf("employee-transaction-2-date"), "2024-05-03");
  EXPECT_EQ(find<dw::Tag>("employee-transaction-1-type")->color().rgba(), 0xFF2F8F5B);  // blanks: green tag
  EXPECT_EQ(find<dw::Tag>("employee-transaction-3-type")->color().rgba(), 0xFFB4623E);
  EXPECT_EQ(find<dw::Tag>("employee-transaction-2-type")->color().rgba(), 0xFF2F8F5B);

  // Editing hands the dialog's values plus the row's id; a failure reloads nothing.
  click("employee-transaction-0-edit");
  QPointer<QDialog> edit = dialog("transaction-dialog");
  ASSERT_NE(edit, nullptr);
  click(edit, "transaction-save");
  // The dialog hands the amount back as text, 1000 becoming "1000.0", and the id is added after
  // the dialog's own values.
  EXPECT_EQ(host.lastValues.dump(), R"({"type":"عهدة","amount":"1000.0","notes":"","id":11})");
  host.financeCall->setException(std::make_exception_ptr(dw::WorkspaceActionException(u(u"أدخل مبلغاً صحيحاً"))));
  host.financeCall->finish();
  settle();
  EXPECT_TRUE(notes().contains(u(u"أدخل مبلغاً صحيحاً")));
  // Still the one request from the first show: a failed save leaves the details as they are.
  EXPECT_EQ(host.count("details"), 1);

  // Adding carries no id; success reloads with a new generation, saved copy first.
  const quint64 generation = screen->detailsGeneration();
  click("employee-add-transaction");
  QPointer<QDialog> add = dialog("transaction-dialog");
  ASSERT_NE(add, nullptr);
  add->findChild<QLineEdit*>("transaction-amount")->setText("40");
  click(add, "transaction-save");
  EXPECT_FALSE(host.lastValues.contains("id"));
  // A new promise made by this second save; the failed one from the edit is gone.
  host.financeCall->finish();
  settle();
  EXPECT_TRUE(notes().contains(u(u"تمت إضافة المعاملة")));
  EXPECT_EQ(screen->detailsGeneration(), generation + 1);
  EXPECT_EQ(host.count("details"), 2);
  // The reload asks for the saved copy again as well as the live details, and the finance tab
  // stays open meanwhile.
  EXPECT_EQ(host.count("saved"), 2);
  EXPECT_EQ(screen->openTab(), 2);

  // Answers the request made by the reload, so the list now holds a single transaction at index 0.
  answerLive("1", R"({"transactions": [{"id": 11, "type": "عهدة", "amount": 5}]})");
  click("employee-transaction-0-delete");
  QPointer<QDialog> ask = dialog("confirm-action-dialog");
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->windowTitle(), u(u"حذف المعاملة"));
  click(ask, "confirm-action");
  // Deleting hands over the transaction itself, recognisable by its id.
  EXPECT_EQ(host.lastValues["id"], 11);
  EXPECT_TRUE(notes().contains(u(u"تم حذف المعاملة")));
}

TEST_F(EmployeesScreenTest, FinanceWithoutItsBundleNavigatesAndOffersNoLineActions) {
  // Connected, but without the finance bundle: details still come from the host, while adding a
  // transaction navigates away.
  show(config(kStaff, true, false));
  answerLive("1", R"({"transactions": [{"id": 11, "type": "عهدة", "amount": 1500.0}]})");
  click("employee-tab-2");
  EXPECT_EQ(textOf("employee-transaction-0-amount"), u(u"1500 ج.م"));
  EXPECT_EQ(find("employee-transaction-0-edit"), nullptr);
  EXPECT_EQ(find("employee-transaction-0-delete"), nullptr);
  click("employee-add-transaction");
  EXPECT_EQ(host.navigated, QStringList{"employeeFinance"});
  EXPECT_EQ(dialog("transaction-dialog"), nullptr);
}

TEST_F(EmployeesScreenTest, UnsavedSwitchesSurviveAKeystrokeAndANewListButNotANewDetail) {
  show(config(kStaff));
  answerLive("1", R"({"permissions": {"categories": {"cases": {"add": true}}}})");
  click("employee-tab-1");
  click("permission-category-cases");
  click("permission-cases-edit");
  search("a");
  // config() raises the rows generation, so this really counts as a new list, although employee 1
  // is in it unchanged.
  screen->setConfig(config(kStaff));  // a new list from the host
  settle();
  ASSERT_NE(find<QCheckBox>("permission-cases-edit"), nullptr);
  EXPECT_TRUE(find<QCheckBox>("permission-cases-edit")->isChecked());
  // Neither the keystroke nor the new list asked for details again, which is why the unsaved
  // switch could stay.
  EXPECT_EQ(host.count("details"), 1);

  // A save asks the host again; the shown detail stays until the answer, which is read.
  click("permission-cases-save");
  // The permission save finishes at once in this host, so its follow-up request is already out.
  EXPECT_EQ(host.count("details"), 2);
  ASSERT_NE(find<QCheckBox>("permission-cases-edit"), nullptr);
  EXPECT_TRUE(find<QCheckBox>("permission-cases-edit")->isChecked());
  answerLive("1", R"({"permissions": {"categories": {"cases": {"add": true, "edit": true, "documents": true}}}})");
  ASSERT_NE(find<QCheckBox>("permission-cases-documents"), nullptr);
  // This switch was never clicked, so finding it on proves the panel was refilled from the new
  // answer.
  EXPECT_TRUE(find<QCheckBox>("permission-cases-documents")->isChecked());
  // Unlike a finance reload, a permission save asks again without raising the generation.
  EXPECT_EQ(screen->detailsGeneration(), 0u);
}

}  // namespace employees_screen_test
