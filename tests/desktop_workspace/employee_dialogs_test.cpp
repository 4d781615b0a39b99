// The employee screens' shared dialogs, the assignment picker, the permissions panel and the
// login-account card, offscreen, with a host whose futures the tests resolve.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/employee_actions/employee_actions.h"
#include "desktop_workspace/src/employees_page/account_credentials_card.h"
#include "desktop_workspace/src/employees_page/employee_permissions_panel.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace dw = desktop_workspace;
using dw::Json;

namespace employee_dialogs_test {

// Length is not passed, so the text must be null-terminated; every caller hands over a u""
// literal.
QString u(const char16_t* text) { return QString::fromUtf16(text); }

// Returns a promise that is already started, so its future counts as running until a test answers
// it. It sits in a shared_ptr because QPromise is move-only, while both the host and the test need
// a handle. If the last handle goes before finish(), Qt cancels the future.
template <typename T>
std::shared_ptr<QPromise<T>> pending() {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  return promise;
}

// T is deduced from both arguments and the two must agree, which is why callers wrap a value in
// std::optional themselves when the promise carries an optional.
template <typename T>
void resolve(const std::shared_ptr<QPromise<T>>& promise, T value) {
  // The result has to go in before finish(); a finished promise takes no more results.
  promise->addResult(std::move(value));
  promise->finish();
}

// QPromise<void> has no result to add, so this overload only finishes it; it takes one argument
// and cannot clash with the template.
inline void resolve(const std::shared_ptr<QPromise<void>>& promise) { promise->finish(); }

// Ends the future with an exception, which is rethrown to whoever reads it. No result is added, so
// this works for QPromise<void> too.
template <typename T>
void fail(const std::shared_ptr<QPromise<T>>& promise, const QString& message) {
  promise->setException(std::make_exception_ptr(dw::WorkspaceActionException(message)));
  promise->finish();
}

// Gives each test a fresh, shown, right-to-left window. Widgets under test go into its layout
// through put(), and the helpers find everything by object name among the window's descendants, so
// a dialog is only found when its parent chain leads back to this window.
class EmployeeWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->setLayoutDirection(Qt::RightToLeft);
    window->resize(1100, 900);
    layout = new QVBoxLayout(window.get());
    // The window is shown before it has content, because isVisible() on a dialog's or widget's
    // children is only true when the whole chain is on screen.
    window->show();
  }
  void TearDown() override {
    // Deletes the widgets while the fixture's own members, such as a host, still exist; settling
    // afterwards delivers leftover events and deletions before the next test starts.
    window.reset();
    settle();
  }

  // Runs the event queue until follow-up work is done. One round is not enough, because a finished
  // future can trigger a rebuild, which posts further layout and deletion events; five rounds
  // cover such chains.
  static void settle() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      // processEvents() alone leaves deleteLater() requests pending when no event loop is running,
      // so they are sent explicitly. Without this, replaced widgets would linger and be found by
      // name.
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // The window takes ownership through the layout, so tests may pass a bare `new`. A layout shows
  // a widget added to a visible window through a queued call, hence the settle.
  void put(QWidget* widget) {
    layout->addWidget(widget);
    settle();
  }

  // Returns the first match that is not hidden inside the window, or null. Hidden widgets count as
  // absent, so a test that expects null accepts both "not built" and "built but hidden".
  template <typename T = QWidget>
  T* find(const QString& key) const {
    for (T* found : window->findChildren<T*>(key))
      if (found->isVisibleTo(window.get())) return found;
    return nullptr;
  }

  // Dialogs are windows of their own, so real visibility is checked; one that is closed but not
  // yet deleted is not returned. The QPointer turns null when the dialog is deleted, which lets
  // tests detect that a click closed it.
  template <typename T = QDialog>
  QPointer<T> dialog(const QString& key) const {
    for (T* found : window->findChildren<T*>(key))
      if (found->isVisible()) return found;
    return nullptr;
  }

  // Presses a button with a real mouse event and then settles, so callers can check the outcome on
  // the next line. A failed ASSERT leaves only this helper, not the calling test, which carries on
  // with the failure recorded.
  void click(QWidget* where, const QString& key) {
    ASSERT_NE(where, nullptr) << key.toStdString();
    QAbstractButton* button = nullptr;
    for (auto* found : where->findChildren<QAbstractButton*>(key))
      if (found->isVisibleTo(where)) button = found;
    ASSERT_NE(button, nullptr) << key.toStdString();
    // Qt ignores clicks on a disabled button, so without this check a test would fail later, far
    // from the cause.
    ASSERT_TRUE(button->isEnabled()) << key.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  void click(const QString& key) { click(window.get(), key); }

  // Lists the text of each note label that still exists, including ones from earlier steps, so
  // tests look for a message with contains() instead of comparing the whole list.
  QStringList notes() const {
    QStringList texts;
    for (QLabel* note : window->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName)))
      texts << note->text();
    return texts;
  }
  // Reads the background from the palette's ToolTipBase role of the last label in child order.
  // Without a note the colour is invalid and equals none of the expected ones.
  QColor lastNoteColor() const {
    const auto found = window->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName));
    return found.isEmpty() ? QColor() : found.last()->palette().color(QPalette::ToolTipBase);
  }
  QString textOf(const QString& key) const {
    auto* label = find<QLabel>(key);
    // The marker keeps a missing label apart from one with empty text, and shows up readably in a
    // failed comparison.
    return label ? label->text() : QStringLiteral("<none>");
  }
  // Compares the complete text, so a label that merely contains the words does not count.
  bool anyLabel(const QString& text) const {
    for (QLabel* label : window->findChildren<QLabel*>())
      if (label->isVisibleTo(window.get()) && label->text() == text) return true;
    return false;
  }

  std::unique_ptr<QWidget> window;
  // Owned by the window, so it must not be used once TearDown has reset `window`.
  QVBoxLayout* layout = nullptr;
};

// Replaces the text as typing does (QTest cannot type Arabic).
void typeInto(QLineEdit* input, const QString& text) {
  // Selecting everything first makes the insert replace the old text instead of adding to it; for
  // an empty text, deleting the selection clears the field.
  input->selectAll();
  if (text.isEmpty())
    input->del();
  else
    input->insert(text);
  QApplication::processEvents();
}

// Reads a future without blocking: an unfinished, cancelled or resultless one gives nullopt. For a
// future of std::optional the result is nested: the outer level says whether the dialog answered
// at all, the inner one whether the user chose something.
template <typename T>
std::optional<T> answered(const QFuture<T>& future) {
  // The order matters little, but all three checks must precede result(), which would wait forever
  // here for a promise that only the test itself can finish.
  if (!future.isFinished() || future.isCanceled() || future.resultCount() == 0) return std::nullopt;
  return future.result();
}

// --- confirmAction ----------------------------------------------------------------------------------

struct ConfirmCase {
  // Becomes the suffix of the generated test name, so it must be unique and may hold only letters,
  // digits and underscores.
  const char* name;
  bool destructive;
  // With nullopt the test calls confirmAction without a label, so that the function's own default
  // text is what gets checked against shownLabel.
  std::optional<QString> label;
  QString shownLabel;
  const char* close;  // "confirm", "cancel" or "escape"
  bool expected;
};

// WithParamInterface adds the parameters to a fixture that already derives from ::testing::Test;
// TestWithParam would bring in a second Test base.
class ConfirmActionTest : public EmployeeWidgetsTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(ConfirmActionTest, AnswersTrueOnlyForTheConfirmButton) {
  const ConfirmCase& c = GetParam();
  QFuture<bool> answer = c.label ? dw::confirmAction(window.get(), c.destructive, QStringLiteral("سؤال"),
                                                     QStringLiteral("عنوان"), *c.label)
                                 : dw::confirmAction(window.get(), c.destructive, QStringLiteral("سؤال"),
                                                     QStringLiteral("عنوان"));
  settle();
  QPointer<QDialog> ask = dialog(QStringLiteral("confirm-action-dialog"));
  ASSERT_NE(ask, nullptr);
  auto* confirm = ask->findChild<QPushButton*>(QStringLiteral("confirm-action"));
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->text(), c.shownLabel);
  // The red must appear exactly when the case is destructive, so a plain confirmation showing it
  // fails as well.
  EXPECT_EQ(confirm->styleSheet().contains(QStringLiteral("#ffc63333")), c.destructive);
  EXPECT_FALSE(answer.isFinished());
  const std::string how = c.close;
  if (how == "escape")
    QTest::keyClick(ask, Qt::Key_Escape);
  else
    click(ask, how == "confirm" ? QStringLiteral("confirm-action") : QStringLiteral("confirm-action-cancel"));
  settle();
  // Comparing with an engaged optional separates an answer of false from no answer: a future left
  // hanging after Escape would give nullopt and fail.
  EXPECT_EQ(answered(answer), std::optional<bool>(c.expected));
  EXPECT_EQ(dialog(QStringLiteral("confirm-action-dialog")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Closings, ConfirmActionTest,
    ::testing::Values(ConfirmCase{"defaultLabel", false, std::nullopt, u(u"تأكيد"), "confirm", true},
                      ConfirmCase{"destructive", true, u(u"حذف"), u(u"حذف"), "confirm", true},
                      ConfirmCase{"cancel", true, u(u"حذف"), u(u"حذف"), "cancel", false},
                      ConfirmCase{"escape", false, std::nullopt, u(u"تأكيد"), "escape", false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- transaction dialog -----------------------------------------------------------------------------

TEST_F(EmployeeWidgetsTest, TransactionDialogRefusesAmountsThatAreNotAFinitePositiveNumber) {
  // No row means a new transaction, which the window title below confirms.
  QFuture<std::optional<Json>> answer = dw::showTransactionDialog(window.get(), std::nullopt);
  settle();
  QPointer<QDialog> dlg = dialog(QStringLiteral("transaction-dialog"));
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->windowTitle(), u(u"إضافة معاملة"));
  auto* amount = dlg->findChild<QLineEdit*>(QStringLiteral("transaction-amount"));
  auto* error = dlg->findChild<QLabel*>(QStringLiteral("transaction-amount-error"));
  // "inf" and "nan" are here because number parsers commonly accept them, so a check for
  // successful parsing alone would let them through; "   " must be treated like an empty field.
  for (const char* refused : {"0", "-5", "abc", "inf", "", "   ", "nan"}) {
    amount->setText(QString::fromLatin1(refused));
    click(dlg, QStringLiteral("transaction-save"));
    // A click that wrongly saved would close and delete the dialog; stopping here avoids using
    // `error` after that.
    ASSERT_FALSE(dlg.isNull()) << refused;
    EXPECT_TRUE(error->isVisible()) << refused;
    EXPECT_EQ(error->text(), u(u"أدخل مبلغاً صحيحاً"));
  }
  EXPECT_FALSE(answer.isFinished());
  // The spaces around the amount and the notes must be gone in the result, and the amount stays a
  // string: " 40 " gives "40", not 40.
  amount->setText(QStringLiteral(" 40 "));
  dlg->findChild<QPlainTextEdit*>(QStringLiteral("transaction-notes"))->setPlainText(QStringLiteral("  وقود  "));
  // The type button's object name contains the Arabic type value itself, so renaming the type also
  // changes the name to look up.
  click(dlg, u(u"transaction-type-مصروف"));
  click(dlg, QStringLiteral("transaction-save"));
  const auto values = answered(answer);
  ASSERT_TRUE(values && *values);
  // dump() compares key order too. "type" before "amount" is not alphabetical, so the expectation
  // relies on Json keeping insertion order.
  EXPECT_EQ((*values)->dump(), R"({"type":"مصروف","amount":"40","notes":"وقود"})");
}

TEST_F(EmployeeWidgetsTest, TransactionDialogStartsFromTheEditedRowAndCancelGivesNothing) {
  struct Case {
    Json row;
    QString amount;
    QString type;
  };
  // Three forms of a stored amount: the integer 1500 is shown as "1500.0", the fraction 12.5 as
  // "12.5", and the string "75" is taken over as it stands. The last two rows have no type and
  // fall back to "عهدة".
  const Case cases[] = {
      {Json::parse(R"({"id": 4, "type": "مصروف", "amount": 1500, "notes": "ورق"})"), "1500.0", u(u"مصروف")},
      {Json::parse(R"({"id": 5, "amount": 12.5})"), "12.5", u(u"عهدة")},
      {Json::parse(R"({"id": 6, "amount": "75"})"), "75", u(u"عهدة")},
  };
  for (const Case& c : cases) {
    QFuture<std::optional<Json>> answer = dw::showTransactionDialog(window.get(), c.row);
    settle();
    QPointer<dw::TransactionDialog> dlg = dialog<dw::TransactionDialog>(QStringLiteral("transaction-dialog"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), u(u"تعديل المعاملة"));
    EXPECT_EQ(dlg->findChild<QLineEdit*>(QStringLiteral("transaction-amount"))->text(), c.amount);
    EXPECT_EQ(dlg->type(), c.type);
    click(dlg, QStringLiteral("transaction-cancel"));
    const auto values = answered(answer);
    // The outer value proves that cancelling finished the future; the inner emptiness proves that
    // it handed back no row.
    ASSERT_TRUE(values.has_value());
    EXPECT_FALSE(values->has_value());
  }
}

// --- assignment picker ------------------------------------------------------------------------------

QList<Json> candidates(const char* json) {
  // Turns a JSON array into the list type a host's future carries. Bad JSON makes parse() throw,
  // which fails the test.
  QList<Json> list;
  for (const Json& item : Json::parse(json)) list.append(item);
  return list;
}

TEST_F(EmployeeWidgetsTest, PickerShowsProgressThenFiltersAndReturnsTheTappedMapUnchanged) {
  auto items = pending<QList<Json>>();
  // The excluded id is the string "17" while the candidate below carries the number 17, so ids
  // have to be compared by their text form.
  QFuture<std::optional<Json>> answer =
      dw::pickAssignableItem(window.get(), {QStringLiteral("17")}, items->future(), QStringLiteral("إسناد من الموكلين"));
  settle();
  QPointer<dw::AssignPicker> picker = dialog<dw::AssignPicker>(QStringLiteral("assign-picker"));
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->findChild<QWidget*>(QStringLiteral("assign-progress"))->isVisible());

  // The rows cover the awkward shapes: an excluded id, a full row with an extra key, a string id
  // without a title, and a subtitle that is the word "null".
  resolve(items, candidates(R"([{"id": 17, "title": "أحمد"}, {"id": 18, "title": "منى", "subtitle": "القاهرة",
      "client_type": "company"}, {"id": "19", "subtitle": "الجيزة"}, {"id": 20, "title": "Sara", "subtitle": "null"}])"));
  settle();
  // Reads the model afresh on each call and joins the row keys in order, so one string comparison
  // checks content, order and count together.
  auto ids = [&] {
    QStringList shown;
    for (int row = 0; row < picker->list()->model()->rowCount(); ++row)
      shown << picker->list()->model()->index(row, 0).data(dw::AssignPicker::kKeyRole).toString();
    return shown.join(',');
  };
  EXPECT_TRUE(picker->list()->isVisible());
  EXPECT_EQ(ids(), "assign-option-18,assign-option-19,assign-option-20");
  // Title and subtitle are joined by a line break. With no title the break remains and the text
  // starts with it; in the next row the subtitle "null" counts as missing, so no break is added.
  EXPECT_EQ(picker->list()->model()->index(1, 0).data().toString(), u(u"\nالجيزة"));
  EXPECT_EQ(picker->list()->model()->index(2, 0).data().toString(), QStringLiteral("Sara"));

  auto* search = picker->findChild<dw::ListSearchField*>(QStringLiteral("assign-search"));
  struct Filter {
    QString query;
    const char* shown;
  };
  // Blank input means no filter, and matching is case-sensitive: "sara" finds nothing while "Sara"
  // finds item 20. The last query takes its first word from the title and its second from the
  // subtitle, so one search must span both.
  for (const Filter& f : {Filter{u(u"الجيزة"), "assign-option-19"}, Filter{QStringLiteral("   "), "assign-option-18,assign-option-19,assign-option-20"},
                          Filter{QStringLiteral("sara"), ""}, Filter{QStringLiteral("Sara"), "assign-option-20"},
                          Filter{u(u"منى القاهرة"), "assign-option-18"}}) {
    typeInto(search->input(), f.query);
    settle();
    EXPECT_EQ(ids(), QString::fromLatin1(f.shown)) << f.query.toStdString();
  }
  EXPECT_TRUE(picker->findChild<QWidget*>(QStringLiteral("assign-empty"))->isVisibleTo(picker) == false);

  typeInto(search->input(), u(u"منى"));
  settle();
  // Rows are painted by the view and are not widgets, so click() cannot reach them; the mouse
  // event goes to the viewport at the centre of the row's rectangle.
  const QRect rect = picker->list()->visualRect(picker->list()->model()->index(0, 0));
  QTest::mouseClick(picker->list()->viewport(), Qt::LeftButton, {}, rect.center());
  settle();
  const auto chosen = answered(answer);
  ASSERT_TRUE(chosen && *chosen);
  // The whole map is compared, so losing client_type or changing the type of the id would fail.
  EXPECT_EQ((*chosen)->dump(), R"({"id":18,"title":"منى","subtitle":"القاهرة","client_type":"company"})");
}

TEST_F(EmployeeWidgetsTest, PickerSaysSoWhenNothingIsLeftOrTheLoadFailed) {
  {
    // The future is already finished when the picker opens, and its only item, number 1, is
    // excluded by the string "1", which leaves an empty list.
    QFuture<std::optional<Json>> answer = dw::pickAssignableItem(
        window.get(), {QStringLiteral("1")}, dw::readyFuture(candidates(R"([{"id": 1, "title": "أ"}])")), "t");
    settle();
    QPointer<dw::AssignPicker> picker = dialog<dw::AssignPicker>(QStringLiteral("assign-picker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->findChild<QWidget*>(QStringLiteral("assign-empty"))->isVisible());
    QTest::keyClick(picker, Qt::Key_Escape);
    settle();
    ASSERT_TRUE(answered(answer).has_value());
    EXPECT_FALSE(answered(answer)->has_value());
  }
  auto items = pending<QList<Json>>();
  QFuture<std::optional<Json>> answer = dw::pickAssignableItem(window.get(), {}, items->future(), "t");
  settle();
  fail(items, QStringLiteral("انقطع الاتصال"));
  settle();
  QPointer<dw::AssignPicker> picker = dialog<dw::AssignPicker>(QStringLiteral("assign-picker"));
  ASSERT_NE(picker, nullptr);
  auto* failure = picker->findChild<QWidget*>(QStringLiteral("assign-failure"));
  ASSERT_NE(failure, nullptr);
  EXPECT_TRUE(failure->isVisible());
  // The failure view must show both its own headline and the message carried by the exception, so
  // its labels are gathered and searched.
  QStringList texts;
  for (auto* label : failure->findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains(u(u"تعذّر تحميل القائمة")));
  EXPECT_TRUE(texts.contains(QStringLiteral("انقطع الاتصال")));
  click(picker, QStringLiteral("assign-cancel"));
  // Checks two things at once: had the picker not answered, value_or would supply Json(1),
  // has_value() would be true and the expectation would fail.
  EXPECT_FALSE(answered(answer).value_or(Json(1)).has_value());
}


// --- permissions panel ------------------------------------------------------------------------------

// A host whose calls the tests see and answer.
struct PermissionHost {
  QStringList calls;
  // Holds only the latest level, save, assign or unassign call. The next such call replaces it, so
  // a test has to resolve or fail one before triggering another.
  std::shared_ptr<QPromise<void>> call;
  // Set when the panel asks for the assignable items, so it may be resolved only after the click
  // that opens the picker.
  std::shared_ptr<QPromise<QList<Json>>> candidates;
  Json lastFlags;
  Json lastItem;
  // Counts the panel's change callback, which the tests expect after a successful call only.
  int changed = 0;

  // The callbacks capture `this`, so the host must stay at the same address for as long as the
  // panel can call them.
  dw::EmployeePermissionActions actions() {
    dw::EmployeePermissionActions a;
    a.applyLevel = [this](const Json& employee, bool manager) {
      // The flag is written as a number: employee 9 made manager is logged as "level 9 1".
      calls << QStringLiteral("level %1 %2").arg(QString::fromStdString(employee["id"].dump())).arg(manager);
      return next();
    };
    a.saveCategory = [this](const Json&, const QString& category, const Json& flags) {
      calls << QStringLiteral("save ") + category;
      lastFlags = flags;
      return next();
    };
    a.assignable = [this](const QString& category) {
      calls << QStringLiteral("assignable ") + category;
      candidates = pending<QList<Json>>();
      return candidates->future();
    };
    a.assign = [this](const Json&, const QString& category, const Json& item) {
      calls << QStringLiteral("assign ") + category;
      lastItem = item;
      return next();
    };
    a.unassign = [this](const Json&, const QString& category, const Json& item) {
      calls << QStringLiteral("unassign ") + category;
      lastItem = item;
      return next();
    };
    return a;
  }
  // Stores the new promise before returning its future, so the test can answer the call as soon as
  // the click returns.
  QFuture<void> next() {
    call = pending<void>();
    return call->future();
  }
};

class PermissionsPanelTest : public EmployeeWidgetsTest {
 protected:
  // The panel belongs to the window after put(); the returned pointer is only for inspection. With
  // `connected` false it gets no actions at all, which is its preview mode.
  dw::EmployeePermissionsPanel* make(const Json& permissions, bool connected = true) {
    auto* made = new dw::EmployeePermissionsPanel(permissions, Json::parse(R"({"id": 9, "name": "سعيد"})"),
                                                  connected ? std::optional(host.actions()) : std::nullopt,
                                                  [this] { ++host.changed; });
    put(made);
    return made;
  }
  void confirmDialog() {
    QPointer<QDialog> ask = dialog(QStringLiteral("confirm-action-dialog"));
    ASSERT_NE(ask, nullptr);
    click(ask, QStringLiteral("confirm-action"));
  }
  QString counts() {
    QStringList all;
    for (const char* id : {"cases", "clients", "opponents", "tasks", "reports"})
      all << textOf(QStringLiteral("permission-%1-count").arg(QLatin1String(id)));
    return all.join(' ');
  }
  // Destroyed after TearDown has deleted the window, so the panel's callbacks never outlive it.
  PermissionHost host;
};

TEST_F(PermissionsPanelTest, ReadsTheLevelAndCountsFromThePermissionsMap) {
  struct Case {
    const char* permissions;
    dw::EmployeePermissionsPanel::Level level;
    const char* counts;
  };
  // Only the boolean true counts. In the second case "manager" is a string, so the level stays
  // manual; "edit": 1 is ignored, so cases has add and documents, 2/3. Clients has a stray
  // "documents" but only two counted switches, hence 2/2, and the malformed "tasks" reads as 0/2.
  // A manager gets full counts even with no categories.
  const Case cases[] = {
      {"null", dw::EmployeePermissionsPanel::Level::manual, "0/3 0/2 0/2 0/2 0/2"},
      {R"({"manager": "true", "categories": {"cases": {"add": true, "edit": 1, "documents": true},
          "clients": {"add": true, "edit": true, "documents": true}, "tasks": "bad"}})",
       dw::EmployeePermissionsPanel::Level::manual, "2/3 2/2 0/2 0/2 0/2"},
      {R"({"manager": true, "categories": {}})", dw::EmployeePermissionsPanel::Level::officeManager,
       "3/3 2/2 2/2 2/2 2/2"},
  };
  for (const Case& c : cases) {
    auto* panel = make(Json::parse(c.permissions));
    EXPECT_EQ(panel->level(), c.level) << c.permissions;
    EXPECT_EQ(counts(), QString::fromLatin1(c.counts)) << c.permissions;
    const bool manager = c.level == dw::EmployeePermissionsPanel::Level::officeManager;
    EXPECT_EQ(find(QStringLiteral("permissions-manager-banner")) != nullptr, manager);
    EXPECT_EQ(find(QStringLiteral("permissions-worksheet")) != nullptr, manager);
    EXPECT_EQ(find(QStringLiteral("permissions-preview-note")), nullptr);
    // Removed before the next round, otherwise the lookups by name could return labels of the
    // previous panel.
    delete panel;
    settle();
  }
}

TEST_F(PermissionsPanelTest, SavesExactlyTheFiveFlagsWithTheDeleteModeAsRead) {
  // The delete mode has no switch in this test but must survive a save: " DIRECT " is trimmed to
  // "DIRECT", while "null", blank and missing values become "NONE".
  make(Json::parse(R"({"categories": {"clients": {"add": true, "delete_mode": " DIRECT "},
      "cases": {"documents": true, "delete_mode": "null"}, "tasks": {"delete_mode": "  "}}})"));
  struct Case {
    const char* id;
    // Null means saving straight after opening the block, which shows that untouched flags are
    // sent as they were read.
    const char* toggle;
    const char* flags;
  };
  const Case cases[] = {
      {"clients", "permission-clients-edit",
       R"({"add":true,"edit":true,"documents":false,"assigned_only":false,"delete_mode":"DIRECT"})"},
      {"cases", nullptr, R"({"add":false,"edit":false,"documents":true,"assigned_only":false,"delete_mode":"NONE"})"},
      {"tasks", "permission-tasks-scope-1",
       R"({"add":false,"edit":false,"documents":false,"assigned_only":true,"delete_mode":"NONE"})"},
  };
  for (const Case& c : cases) {
    // The block has to be opened first, as its switches and save button are looked up among
    // visible widgets.
    click(QStringLiteral("permission-category-%1").arg(QLatin1String(c.id)));
    if (c.toggle) click(QString::fromLatin1(c.toggle));
    click(QStringLiteral("permission-%1-save").arg(QLatin1String(c.id)));
    // The promise is still open here, so this is the state during the call: progress shown and the
    // button locked against a second save.
    EXPECT_TRUE(find(QStringLiteral("permissions-progress")) != nullptr);
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("permission-%1-save").arg(QLatin1String(c.id)))->isEnabled());
    EXPECT_EQ(host.lastFlags.dump(), c.flags) << c.id;
    resolve(host.call);
    settle();
    EXPECT_EQ(find(QStringLiteral("permissions-progress")), nullptr);
    EXPECT_TRUE(notes().contains(u(u"تم حفظ صلاحيات ") + (QLatin1String(c.id) == QLatin1String("clients") ? u(u"الموكلين")
                                                          : QLatin1String(c.id) == QLatin1String("cases") ? u(u"القضايا")
                                                                                                           : u(u"الأعمال الإدارية"))));
  }
  // One change callback for each of the three saves.
  EXPECT_EQ(host.changed, 3);
  EXPECT_EQ(lastNoteColor(), QColor::fromRgba(0xFF2F8F5B));
}

TEST_F(PermissionsPanelTest, LevelChoicesAskFirstAndApplyOnlyAfterTheHostAnswered) {
  auto* panel = make(Json::parse(R"({"categories": {"cases": {"add": true}}})"));
  click(QStringLiteral("permission-category-cases"));
  click(QStringLiteral("access-level-officeManager"));
  QPointer<QDialog> ask = dialog(QStringLiteral("confirm-action-dialog"));
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->windowTitle(), u(u"صلاحيات مدير المكتب"));
  EXPECT_FALSE(ask->findChild<QPushButton*>(QStringLiteral("confirm-action"))->property("destructive").toBool());
  confirmDialog();
  // The request has gone out, yet the level below is still manual: the panel waits for the host
  // instead of switching ahead of it.
  EXPECT_EQ(host.calls, QStringList{QStringLiteral("level 9 1")});
  EXPECT_EQ(panel->level(), dw::EmployeePermissionsPanel::Level::manual);
  click(QStringLiteral("access-level-manual"));  // ignored while the call runs
  EXPECT_EQ(dialog(QStringLiteral("confirm-action-dialog")), nullptr);
  resolve(host.call);
  settle();
  EXPECT_EQ(panel->level(), dw::EmployeePermissionsPanel::Level::officeManager);
  // The open block stays open through the level change, and its content is replaced by the manager
  // variant.
  EXPECT_EQ(panel->expanded(), std::optional<QString>(QStringLiteral("cases")));
  EXPECT_NE(find(QStringLiteral("permission-cases-documents-manager")), nullptr);
  EXPECT_EQ(counts(), QStringLiteral("3/3 2/2 2/2 2/2 2/2"));
  EXPECT_TRUE(notes().contains(u(u"تم تطبيق صلاحيات مدير المكتب بنجاح")));

  // Manual is destructive; the same level again asks and sends again; a failure keeps the level.
  click(QStringLiteral("access-level-manual"));
  ask = dialog(QStringLiteral("confirm-action-dialog"));
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->windowTitle(), u(u"تخصيص يدوي"));
  EXPECT_TRUE(ask->findChild<QPushButton*>(QStringLiteral("confirm-action"))->property("destructive").toBool());
  // Declining must send nothing; the call list checked further down would otherwise hold a third
  // entry.
  QTest::keyClick(ask, Qt::Key_Escape);
  settle();
  click(QStringLiteral("access-level-officeManager"));
  confirmDialog();
  fail(host.call, QStringLiteral("رفض الخادم"));
  settle();
  // Two identical entries: the confirmed first choice and the repeat of the level already in
  // force.
  EXPECT_EQ(host.calls, (QStringList{QStringLiteral("level 9 1"), QStringLiteral("level 9 1")}));
  EXPECT_TRUE(notes().contains(QStringLiteral("رفض الخادم")));
  EXPECT_EQ(lastNoteColor(), QColor::fromRgba(0xFFC63333));
  // Only the first call succeeded, so the failed one must not have reported a change.
  EXPECT_EQ(host.changed, 1);
}

TEST_F(PermissionsPanelTest, AssignsThroughThePickerAndUnassignsEveryItemWithTheSameId) {
  // Of the four entries "junk" is dropped because it is not an object, so three remain. Ids 3 and
  // "3" differ in type but count as the same item when unassigning.
  auto* panel = make(Json::parse(R"({"assigned": {"clients": [{"id": 3, "title": "منى"}, "junk", {"id": "3", "title": "منى 2"},
      {"id": 4, "title": "علي", "subtitle": " الجيزة "}]}})"));
  click(QStringLiteral("permission-category-clients"));
  EXPECT_EQ(find(QStringLiteral("permission-clients-assigned")), nullptr);
  click(QStringLiteral("permission-clients-scope-1"));  // shown at once, before saving the scope
  ASSERT_NE(find(QStringLiteral("permission-clients-assigned")), nullptr);
  EXPECT_TRUE(anyLabel(u(u"المسند إليه (3)")));
  EXPECT_TRUE(anyLabel(u(u"يُحدَّد ما يُسند إليه من قائمة الموكلين عند الربط.")));

  click(QStringLiteral("permission-clients-assign"));
  EXPECT_EQ(host.calls.last(), QStringLiteral("assignable clients"));
  QPointer<dw::AssignPicker> picker = dialog<dw::AssignPicker>(QStringLiteral("assign-picker"));
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->windowTitle(), u(u"إسناد من الموكلين"));
  // Item 3 is already assigned and gets filtered out, so of two candidates only item 5 is offered.
  resolve(host.candidates, candidates(R"([{"id": 3, "title": "منى"}, {"id": 5, "title": "هدى", "client_type": "individual"}])"));
  settle();
  // Must hold before row 0 is clicked, since that row is taken to be item 5.
  ASSERT_EQ(picker->shown().size(), 1);
  QTest::mouseClick(picker->list()->viewport(), Qt::LeftButton, {},
                    picker->list()->visualRect(picker->list()->model()->index(0, 0)).center());
  settle();
  EXPECT_EQ(host.calls.last(), QStringLiteral("assign clients"));
  EXPECT_EQ(host.lastItem.dump(), R"({"id":5,"title":"هدى","client_type":"individual"})");
  EXPECT_EQ(panel->assigned(QStringLiteral("clients")).size(), 3);  // not before the host answered
  resolve(host.call);
  settle();
  EXPECT_EQ(panel->assigned(QStringLiteral("clients")).size(), 4);
  EXPECT_TRUE(notes().contains(u(u"تم الإسناد")));

  // Button 0 belongs to the first entry, id 3. The host is told about that one item, but once it
  // answers the panel removes both 3 and "3": the ids 3, "3", 4, 5 become 4, 5.
  click(QStringLiteral("permission-clients-unassign-0"));
  EXPECT_EQ(host.lastItem["title"], "منى");
  resolve(host.call);
  settle();
  QStringList left;
  for (const Json& item : panel->assigned(QStringLiteral("clients"))) left << QString::fromStdString(item["id"].dump());
  EXPECT_EQ(left.join(','), QStringLiteral("4,5"));
  EXPECT_TRUE(notes().contains(u(u"تم إلغاء الإسناد")));
  EXPECT_EQ(host.changed, 2);
}

TEST_F(PermissionsPanelTest, UnsavedSwitchesSurviveEverythingButANewDetail) {
  auto* panel = make(Json::parse(R"({"categories": {"cases": {"add": true}}})"));
  click(QStringLiteral("permission-category-cases"));
  click(QStringLiteral("permission-cases-edit"));
  click(QStringLiteral("permission-category-clients"));  // another block: the panel is rebuilt
  click(QStringLiteral("permission-category-cases"));
  EXPECT_TRUE(find<QCheckBox>(QStringLiteral("permission-cases-edit"))->isChecked());
  // The count follows the unsaved switch: stored add plus the new edit gives 2/3.
  EXPECT_EQ(textOf(QStringLiteral("permission-cases-count")), QStringLiteral("2/3"));
  // The permissions are the same as at the start, so the switch falls back only because a new
  // detail discards unsaved edits; which block is open is kept.
  panel->setDetail(Json::parse(R"({"categories": {"cases": {"add": true}}})"), Json::parse(R"({"id": 9})"));
  settle();
  EXPECT_FALSE(find<QCheckBox>(QStringLiteral("permission-cases-edit"))->isChecked());
  EXPECT_EQ(panel->expanded(), std::optional<QString>(QStringLiteral("cases")));
}

TEST_F(PermissionsPanelTest, LevelCardsStandSideBySideFrom520Wide) {
  auto* panel = make(Json());
  // Out of the layout but still a child of the window, so setGeometry() below sets the exact width
  // and no layout pass overrides it.
  layout->removeWidget(panel);
  // Going back to 519 checks that the cards return to a stack, not just that they spread out once.
  for (const auto& [width, side] : {std::pair{519, false}, std::pair{520, true}, std::pair{519, false}}) {
    panel->setGeometry(0, 0, width, 900);
    settle();
    EXPECT_EQ(panel->property("levelsSideBySide").toBool(), side) << width;
    const QRect manual = find(QStringLiteral("access-level-manual"))->geometry();
    const QRect manager = find(QStringLiteral("access-level-officeManager"))->geometry();
    // Equal top edges mean the cards share a row, which confirms the property against the real
    // geometry.
    EXPECT_EQ(manual.top() == manager.top(), side) << width;
  }
}

TEST_F(PermissionsPanelTest, ThePreviewSwitchesLevelsAtOnceAndOffersNoSaving) {
  auto* panel = make(Json(), false);
  EXPECT_NE(find(QStringLiteral("permissions-preview-note")), nullptr);
  click(QStringLiteral("permission-category-cases"));
  // Choosing this scope would reveal the list of assigned items on a connected panel; the preview
  // must show neither that list nor a save button.
  click(QStringLiteral("permission-cases-scope-1"));
  EXPECT_EQ(find(QStringLiteral("permission-cases-save")), nullptr);
  EXPECT_EQ(find(QStringLiteral("permission-cases-assigned")), nullptr);
  click(QStringLiteral("access-level-officeManager"));
  // With no host to ask, the choice takes effect without a confirmation; unlike on a connected
  // panel, it also closes the open block.
  EXPECT_EQ(dialog(QStringLiteral("confirm-action-dialog")), nullptr);
  EXPECT_EQ(panel->level(), dw::EmployeePermissionsPanel::Level::officeManager);
  EXPECT_FALSE(panel->expanded().has_value());
  EXPECT_TRUE(host.calls.isEmpty());
}

// --- login account card -----------------------------------------------------------------------------

struct AccountHost {
  QStringList calls;
  std::shared_ptr<QPromise<dw::AccountCredentials>> created;
  // Shared by load and regenerate, which have the same result type; it holds whichever was called
  // last.
  std::shared_ptr<QPromise<std::optional<dw::AccountCredentials>>> loaded;

  // `exists` says whether the account is already there. An action that is switched off stays an
  // empty function, which is how the card learns that it is not offered.
  dw::AccountActions actions(bool exists, bool withLoad, bool withRegenerate) {
    dw::AccountActions a;
    a.created = exists;
    a.create = [this](const QString& phone) {
      // The brackets make stray spaces around the number visible in the log.
      calls << QStringLiteral("create [") + phone + QLatin1Char(']');
      created = pending<dw::AccountCredentials>();
      return created->future();
    };
    if (withLoad)
      a.load = [this] {
        calls << QStringLiteral("load");
        loaded = pending<std::optional<dw::AccountCredentials>>();
        return loaded->future();
      };
    if (withRegenerate)
      a.regenerate = [this] {
        calls << QStringLiteral("regenerate");
        loaded = pending<std::optional<dw::AccountCredentials>>();
        return loaded->future();
      };
    a.share = [this](const QString& text) {
      calls << QStringLiteral("share ") + text;
      // Already finished, so sharing needs no answer from the test.
      return dw::readyFuture();
    };
    return a;
  }
};

TEST_F(EmployeeWidgetsTest, AccountCardPreviewCreatesNothingAndShowsPlaceholders) {
  auto* card = new dw::AccountCredentialsCard(std::nullopt, u(u"حساب الموظف"), u(u"سعيد"), QString());
  put(card);
  EXPECT_TRUE(anyLabel(u(u"سينشئ التطبيق بريدًا وكلمة مرور تلقائيًا بمجرد الربط بالخادم، وتقدر تعدّلهما بعد ذلك في أي وقت.")));
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("account-credentials-create"))->isEnabled());
  // Spaces alone must not enable the button; the digits typed next are appended, making the field
  // "  0100".
  QTest::keyClicks(find<QLineEdit>(QStringLiteral("account-credentials-phone")), QStringLiteral("  "));
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("account-credentials-create"))->isEnabled());
  QTest::keyClicks(find<QLineEdit>(QStringLiteral("account-credentials-phone")), QStringLiteral("0100"));
  click(QStringLiteral("account-credentials-create"));
  EXPECT_TRUE(card->created());
  EXPECT_NE(find(QStringLiteral("account-credentials-login-placeholder")), nullptr);
  // Placeholders are no real values, so there is nothing to copy and no copy button.
  EXPECT_EQ(find(QStringLiteral("account-credentials-login-copy")), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("account-credentials-note")),
            u(u"القيم الفعلية تُنشأ وتُسلَّم من الخادم؛ هذا شكل تصميمي فقط ولم يُنشأ أي حساب حقيقي بعد."));
  EXPECT_NE(find(QStringLiteral("account-credentials-edit")), nullptr);
  click(QStringLiteral("account-credentials-whatsapp"));
  EXPECT_TRUE(notes().contains(u(u"ستتمكن من مشاركة بيانات الدخول عبر واتساب عند الربط بالخادم.")));
  click(QStringLiteral("account-credentials-edit"));
  EXPECT_NE(find(QStringLiteral("account-credentials-form")), nullptr);
  click(QStringLiteral("account-credentials-cancel"));
  EXPECT_NE(find(QStringLiteral("account-credentials-view")), nullptr);
}

TEST_F(EmployeeWidgetsTest, AccountCardLoadsCopiesRenewsAndShares) {
  AccountHost host;
  auto* card = new dw::AccountCredentialsCard(host.actions(true, true, true), u(u"حساب الموظف"), u(u"سعيد"), QString());
  put(card);
  // Loading starts without any click, because the account exists and a load action was given.
  EXPECT_EQ(host.calls, QStringList{QStringLiteral("load")});
  EXPECT_EQ(textOf(QStringLiteral("account-credentials-note")), u(u"جارٍ تحميل بيانات الدخول..."));
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("account-credentials-reset"))->isEnabled());
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("account-credentials-whatsapp"))->isEnabled());
  // The explicit std::optional is needed for resolve() to deduce the same T from promise and
  // value.
  resolve(host.loaded, std::optional(dw::AccountCredentials{QStringLiteral("said@office"), QStringLiteral("Pa55-word")}));
  settle();
  EXPECT_EQ(textOf(QStringLiteral("account-credentials-note")), u(u"بيانات الدخول الحالية — سلّمها لصاحب الحساب."));
  // The window is right-to-left and children inherit that, so the value label has to set its own
  // direction or the symbols in a password could be shown out of order.
  EXPECT_EQ(find<QLabel>(QStringLiteral("account-credentials-password-value"))->layoutDirection(), Qt::LeftToRight);

  click(QStringLiteral("account-credentials-password-copy"));
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->text(), QStringLiteral("Pa55-word"));
  // This MIME type is the KDE convention by which clipboard managers recognise a password and keep
  // it out of their history.
  EXPECT_EQ(copied->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArrayLiteral("secret"));
  EXPECT_TRUE(notes().contains(u(u"تم نسخ كلمة المرور")));
  click(QStringLiteral("account-credentials-login-copy"));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("said@office"));
  EXPECT_TRUE(notes().contains(u(u"تم نسخ اسم المستخدم")));

  click(QStringLiteral("account-credentials-whatsapp"));
  EXPECT_EQ(host.calls.last(), u(u"share بيانات الدخول:\nاسم المستخدم: said@office\nكلمة المرور: Pa55-word"));

  click(QStringLiteral("account-credentials-reset"));
  EXPECT_EQ(host.calls.last(), QStringLiteral("regenerate"));
  // A failed renewal must leave the old credentials in place; the next attempt succeeds with an
  // empty result and must do the same.
  fail(host.loaded, QStringLiteral("تعذّر الاتصال"));
  settle();
  EXPECT_TRUE(notes().contains(QStringLiteral("تعذّر الاتصال")));
  EXPECT_EQ(card->current()->password, QStringLiteral("Pa55-word"));
  click(QStringLiteral("account-credentials-reset"));
  resolve(host.loaded, std::optional<dw::AccountCredentials>());  // nothing: the pair stays
  settle();
  EXPECT_EQ(textOf(QStringLiteral("account-credentials-password-value")), QStringLiteral("Pa55-word"));
}

TEST_F(EmployeeWidgetsTest, AccountCardCreatesWithTheTrimmedNumberAndKeepsTheFormOnFailure) {
  AccountHost host;
  // The given number has spaces around it to test trimming, and although a load action exists, it
  // must not run while there is no account.
  put(new dw::AccountCredentialsCard(host.actions(false, true, false), u(u"حساب الموكل"), QString(), QStringLiteral(" 0111 ")));
  EXPECT_TRUE(host.calls.isEmpty());
  EXPECT_TRUE(anyLabel(u(u"أدخل رقم الموبايل لإنشاء حساب دخول")));
  click(QStringLiteral("account-credentials-create"));
  EXPECT_EQ(host.calls, QStringList{QStringLiteral("create [0111]")});
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("account-credentials-create"))->isEnabled());
  fail(host.created, QStringLiteral("الرقم مستخدم"));
  settle();
  EXPECT_TRUE(notes().contains(u(u"تعذّر إنشاء الحساب — الرقم مستخدم")));
  // Only the value sent was trimmed; the field keeps exactly what was entered, so the user can
  // correct it and try again.
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("account-credentials-phone"))->text(), QStringLiteral(" 0111 "));
  // The retry makes the host store a new promise in `created`, which is the one resolved next.
  click(QStringLiteral("account-credentials-create"));
  resolve(host.created, dw::AccountCredentials{QStringLiteral("c1"), QStringLiteral("p1")});
  settle();
  EXPECT_TRUE(notes().contains(u(u"تم إنشاء حساب المستخدم بنجاح")));
  EXPECT_EQ(textOf(QStringLiteral("account-credentials-login-value")), QStringLiteral("c1"));
  // Without `regenerate` the view offers "تعديل", which goes back to the form.
  click(QStringLiteral("account-credentials-edit"));
  EXPECT_NE(find(QStringLiteral("account-credentials-cancel")), nullptr);
}

TEST_F(EmployeeWidgetsTest, AccountCardOfAnAccountWithoutLoadShowsPlaceholdersAtOnce) {
  AccountHost host;
  // The account exists but its credentials cannot be loaded, so the card goes straight to
  // placeholders without a loading state.
  put(new dw::AccountCredentialsCard(host.actions(true, false, true), u(u"حساب الموظف"), u(u"سعيد"), QString()));
  EXPECT_TRUE(host.calls.isEmpty());
  EXPECT_EQ(textOf(QStringLiteral("account-credentials-note")),
            u(u"بيانات الدخول غير محفوظة لهذا الحساب؛ أنشئ كلمة مرور جديدة لعرضها."));
  EXPECT_NE(find(QStringLiteral("account-credentials-password-placeholder")), nullptr);
  // Without values there is nothing to share, while renewing stays available as the way to obtain
  // some.
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("account-credentials-whatsapp"))->isEnabled());
  EXPECT_TRUE(find<QPushButton>(QStringLiteral("account-credentials-reset"))->isEnabled());
}

}  // namespace employee_dialogs_test
