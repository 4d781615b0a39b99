/*
 * Opens the real archived-items dialog over the archive fixture and drives it with clicks and
 * keys, while the test server plays the office's answers. The dialog's cubit loads the list and
 * restores records, its state decides which page is shown, and each finished restore leaves a note
 * on the window. The tests follow that path from loading to rows or a panel, then through a
 * restore that succeeds, is queued, is refused, is pressed twice or outlives the dialog. The last
 * group opens the dialog through ArchiveActions::show to see when the calling page hears back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>

#include "corvel/core/archive/presentation/archive_actions.h"
#include "corvel/core/archive/presentation/archived_items_dialog.h"
#include "corvel/app/di/injection.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "tests/network/archive_fixture.h"
#include "tests/support/snapshot.h"

namespace corvel {
namespace {

using testing::ArchiveTest;
using testing::CannedAnswer;
using testing::launch;
using testing::runSync;
using testing::waitUntil;

const Json kTwoClients = {{"data", Json::array({{{"id", 4}, {"name", "منى"}, {"phone", "0100"}}, {{"id", 5}, {"name", "خالد"}}})}};

// Collects the text of each transient note still alive under the window, so comparing the whole
// list also proves that no second note appeared.
QStringList notesOn(QWidget* window) {
  QStringList texts;
  for (QLabel* label : window->findChildren<QLabel*>(QString::fromLatin1(desktop_workspace::transientNoteObjectName)))
    texts << label->text();
  return texts;
}

// Both lookups are unchecked: the dialog must already contain the stacked widget, or this
// dereferences null.
QWidget* shownPage(QWidget* dialog) {
  return dialog->findChild<QStackedWidget*>(QStringLiteral("archived-items-content"))->currentWidget();
}

class ArchiveDialogTest : public ArchiveTest {
 protected:
  // Shown without a nested event loop, so the test keeps control and can look at the dialog before
  // the list has arrived. The dialog owns the cubit, which goes away with it.
  std::unique_ptr<ArchivedItemsDialog> open(ArchiveKind kind = ArchiveKind::clients) {
    auto dialog = std::make_unique<ArchivedItemsDialog>(std::make_unique<ArchivedItemsCubit>(useCases_, kind));
    desktop_workspace::applyTheme(dialog.get(), desktop_workspace::workspaceTheme());
    dialog->show();
    return dialog;
  }
  // Null means that the row has no button at present, either because it was removed or because it
  // is out of view. Buttons are found by record id, so "4" looks for "restore-4".
  static QPushButton* restoreButton(QWidget* dialog, const char* id) {
    // The view lets the button of a removed row go later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return dialog->findChild<QPushButton*>(QStringLiteral("restore-") + QLatin1String(id));
  }
  // Needs an answer that loads as a list. The panel test waits for the loading state to end
  // instead, because some of its answers are failures.
  static void waitForRows(ArchivedItemsDialog* dialog) {
    waitUntil([&] { return std::holds_alternative<ArchivedItemsLoaded>(dialog->cubit()->state()); });
  }
  // Counts the model's rows, which include those scrolled out of view that have no button.
  static int rows(QWidget* dialog) { return dialog->findChild<QListView*>()->model()->rowCount(); }
  // Counts requests that reached the server, so a restore waiting in the outbox is not included.
  size_t restoresSent(const char* path = "/api/unarchive/clients/4") const {
    return server_.requestsTo(QString::fromLatin1(path)).size();
  }
};

TEST_F(ArchiveDialogTest, ShowsProgressThenTheRowsWithTheirRestoreButtons) {
  // The answer is held back so that the progress page can still be seen when the checks just after
  // open() run.
  server_.on("GET", "/api/clients", CannedAnswer::json(200, kTwoClients, 300));
  auto dialog = open();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("الموكلون المؤرشفون"));
  EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(dialog->findChild<QStackedWidget*>()->size(), QSize(520, 440));
  EXPECT_TRUE(dialog->findChild<QWidget*>(QStringLiteral("archived-items-progress"))->isVisible());

  waitForRows(dialog.get());
  EXPECT_EQ(shownPage(dialog.get())->objectName(), QStringLiteral("archived-items-list"));
  EXPECT_EQ(rows(dialog.get()), 2);
  ASSERT_TRUE(restoreButton(dialog.get(), "4"));
  ASSERT_TRUE(restoreButton(dialog.get(), "5"));
  EXPECT_EQ(restoreButton(dialog.get(), "4")->text(), QStringLiteral("استرجاع"));
  EXPECT_TRUE(restoreButton(dialog.get(), "4")->isEnabled());
  EXPECT_EQ(server_.requests().at(0).query.query(), QStringLiteral("archived=1"));
  testing::saveSnapshot(dialog.get(), QStringLiteral("archived_items_dialog"));
}

// Buttons are made for visible rows only: with 2000 records fewer than 20 exist, and the one for
// record 2000 appears after scrolling to the end. Code that looks for a button must therefore
// bring its row into view first.
TEST_F(ArchiveDialogTest, ALongListHasButtonsOnlyForTheRowsInView) {
  Json items = Json::array();
  for (int id = 1; id <= 2000; ++id) items.push_back({{"id", id}, {"name", "موكل"}});
  server_.onJson("GET", "/api/clients", 200, {{"data", items}});
  auto dialog = open();
  waitForRows(dialog.get());
  EXPECT_TRUE(restoreButton(dialog.get(), "1"));
  EXPECT_FALSE(restoreButton(dialog.get(), "2000"));
  EXPECT_LT(dialog->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^restore-"))).size(), 20);

  dialog->findChild<QListView*>()->scrollToBottom();
  QPushButton* last = restoreButton(dialog.get(), "2000");
  ASSERT_TRUE(last);
  EXPECT_TRUE(last->isVisible());
}

// One answer to the list request and the panel it must produce. The page value is the object name
// of the expected page and also names the snapshot.
struct PanelCase {
  int status;
  Json answer;
  const char* page;
  const char* title;
  const char* message;
};

class ArchiveDialogPanelTest : public ArchiveDialogTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(ArchiveDialogPanelTest, ShowsTheStatePanel) {
  const PanelCase& c = GetParam();
  server_.onJson("GET", "/api/clients", c.status, c.answer);
  auto dialog = open();
  waitUntil([&] { return !std::holds_alternative<ArchivedItemsLoading>(dialog->cubit()->state()); });
  QWidget* page = shownPage(dialog.get());
  EXPECT_EQ(page->objectName(), QLatin1String(c.page));
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("statePanelTitle"))->text(), QString::fromUtf8(c.title));
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("statePanelMessage"))->text(), QString::fromUtf8(c.message));
  testing::saveSnapshot(dialog.get(), QLatin1String(c.page));
}

// An empty list is a state of its own, not an error. A 200 whose data is an object cannot be read
// as a list, and with no message from the server the panel repeats its title as the message.
INSTANTIATE_TEST_SUITE_P(
    States, ArchiveDialogPanelTest,
    ::testing::Values(PanelCase{200, Json{{"data", Json::array()}}, "archived-items-empty", "لا شيء مؤرشف",
                                "ما تؤرشفه يظهر هنا ويمكن استرجاعه."},
                      // the failure's own message, not the sentence shown for a 422 elsewhere
                      PanelCase{422, Json{{"message", "archive listing disabled"}}, "archived-items-error",
                                "تعذّر تحميل المؤرشفة", "archive listing disabled"},
                      PanelCase{200, Json{{"data", Json::object()}}, "archived-items-error", "تعذّر تحميل المؤرشفة",
                                "تعذّر تحميل المؤرشفة"}));

class ArchiveDialogRestoreTest : public ArchiveDialogTest, public ::testing::WithParamInterface<bool> {};

// The parameter says whether the device is connected when the button is pressed. The row leaves
// and changed() turns true both ways; the note's wording and the place where the write ends up
// differ.
TEST_P(ArchiveDialogRestoreTest, RemovesTheRowAndSaysWhetherItReachedTheServer) {
  const bool connected = GetParam();
  server_.onJson("GET", "/api/clients", 200, kTwoClients);
  server_.onJson("POST", "/api/unarchive/clients/4", 200, {{"success", true}});
  auto dialog = open();
  waitForRows(dialog.get());
  // Cut only after the rows are loaded, since the list itself has to come from the server.
  if (!connected) goOffline();

  QTest::mouseClick(restoreButton(dialog.get(), "4"), Qt::LeftButton);
  waitUntil([&] { return rows(dialog.get()) == 1; });
  EXPECT_FALSE(restoreButton(dialog.get(), "4"));
  EXPECT_TRUE(restoreButton(dialog.get(), "5"));
  EXPECT_EQ(notesOn(dialog.get()), QStringList{connected ? QStringLiteral("تم استرجاع «منى»")
                                                         : QStringLiteral("سيُسترجع «منى» عند عودة الاتصال")});
  EXPECT_TRUE(dialog->changed());
  // The write is in exactly one place: one request and an empty outbox when connected, no request
  // and one queued entry when offline.
  EXPECT_EQ(restoresSent(), connected ? 1u : 0u);
  EXPECT_EQ(queued().size(), connected ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Connection, ArchiveDialogRestoreTest, ::testing::Bool());

// A 200 with success false is a refusal, so the row stays, its button can be pressed again and the
// dialog does not count as changed.
TEST_F(ArchiveDialogTest, AFailedRestoreKeepsTheRowAndShowsItsOwnMessage) {
  server_.onJson("GET", "/api/clients", 200, kTwoClients);
  server_.onJson("POST", "/api/unarchive/clients/4", 200, {{"success", false}, {"message", "already restored"}});
  auto dialog = open();
  waitForRows(dialog.get());

  QTest::mouseClick(restoreButton(dialog.get(), "4"), Qt::LeftButton);
  waitUntil([&] { return !notesOn(dialog.get()).isEmpty(); });
  EXPECT_EQ(notesOn(dialog.get()), QStringList{QStringLiteral("already restored")});
  EXPECT_EQ(rows(dialog.get()), 2);
  EXPECT_TRUE(restoreButton(dialog.get(), "4")->isEnabled());
  EXPECT_FALSE(dialog->changed());
}

TEST_F(ArchiveDialogTest, ASecondPressWhileRestoringSendsNothing) {
  server_.onJson("GET", "/api/clients", 200, kTwoClients);
  server_.on("POST", "/api/unarchive/clients/4", CannedAnswer::json(200, {{"success", true}}, 300));
  auto dialog = open();
  waitForRows(dialog.get());

  // The pointer is kept so that both clicks hit the same button, with no event processing by
  // restoreButton() between them.
  QPushButton* restore = restoreButton(dialog.get(), "4");
  QTest::mouseClick(restore, Qt::LeftButton);
  EXPECT_FALSE(restore->isEnabled());  // before the first answer
  QTest::mouseClick(restore, Qt::LeftButton);
  // Goes past the disabled button straight to the cubit, which must turn away a repeat by itself.
  // That outcome carries neither an error nor a queued mark, so it leaves no second note.
  const RestoreOutcome again = runSync(dialog->cubit()->restore({QStringLiteral("4"), QStringLiteral("منى"), std::nullopt}));
  EXPECT_FALSE(again.error);
  EXPECT_FALSE(again.queued);

  waitUntil([&] { return rows(dialog.get()) == 1; });
  EXPECT_EQ(restoresSent(), 1u);
  EXPECT_EQ(notesOn(dialog.get()).size(), 1);
}

TEST_F(ArchiveDialogTest, ARestoreThatEndsAfterTheDialogClosedTouchesNothing) {
  server_.onJson("GET", "/api/clients", 200, kTwoClients);
  server_.on("POST", "/api/unarchive/clients/4", CannedAnswer::json(200, {{"success", true}}, 200));
  auto dialog = open();
  waitForRows(dialog.get());
  // QPointer turns null when its object is destroyed, which shows below that the cubit died with
  // the dialog.
  QPointer<ArchivedItemsCubit> cubit = dialog->cubit();
  QTest::mouseClick(restoreButton(dialog.get(), "4"), Qt::LeftButton);
  // The request must have reached the server before the dialog goes; the delayed answer then
  // arrives with no dialog left.
  waitUntil([&] { return restoresSent() == 1; });
  dialog.reset();
  EXPECT_FALSE(cubit);

  waitUntil([&] { return notices().size() == 2; });  // the restore itself still completes
  EXPECT_EQ(notices(), (QStringList{QStringLiteral("client"), QStringLiteral("case")}));
}

// The dialog as the list pages open it: a holder from the registry, and the page called back.
class ArchiveShowTest : public ArchiveDialogTest, public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

// A page is called back only if something was restored and the dialog was closed with its button.
// Escape after a restore gives no call, and neither does the button without a restore.
TEST_P(ArchiveShowTest, CallsThePageBackOnlyWhenClosedAfterARestore) {
  const auto [restoreOne, closeWithButton] = GetParam();
  // ArchiveActions::show is given no use cases, so the registry has to be filled before it runs.
  setupDependencies();
  server_.onJson("GET", "/api/opponents", 200, {{"data", Json::array({{{"id", 4}, {"name", "خالد"}}})}});
  server_.onJson("POST", "/api/unarchive/opponents/4", 200, {{"status", true}});
  int calls = 0;
  // Started without waiting, because the task finishes only once the dialog is closed and the test
  // has to do the closing.
  auto shown = launch(ArchiveActions::show(nullptr, ArchiveKind::opponents, [&calls] { ++calls; }));

  ArchivedItemsDialog* dialog = nullptr;
  // show() hands out no pointer to its dialog, so it is looked up among the application's visible
  // top-level windows.
  waitUntil([&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* found = qobject_cast<ArchivedItemsDialog*>(top); found && found->isVisible()) dialog = found;
    return dialog != nullptr;
  });
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("الخصوم المؤرشفون"));
  waitForRows(dialog);
  if (restoreOne) {
    QTest::mouseClick(restoreButton(dialog, "4"), Qt::LeftButton);
    waitUntil([&] { return dialog->changed(); });
  }
  if (closeWithButton) {
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("archived-items-close")), Qt::LeftButton);
  } else {
    QTest::keyClick(dialog, Qt::Key_Escape);
  }
  waitUntil([&] { return shown->done; });
  EXPECT_EQ(calls, restoreOne && closeWithButton ? 1 : 0);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/unarchive/opponents/4")).size(), restoreOne ? 1u : 0u);
}

// Combine runs all four pairs of restoring or not and closing by button or by Escape.
INSTANTIATE_TEST_SUITE_P(Ways, ArchiveShowTest, ::testing::Combine(::testing::Bool(), ::testing::Bool()));

}  // namespace
}  // namespace corvel
