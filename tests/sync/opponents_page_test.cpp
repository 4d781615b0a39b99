// The opponents screen against a real server on 127.0.0.1 with the real list holder and outbox:
// rows, details, delete warnings, deletion in each mode, archive, and the form's side panel.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "corvel/app/feature_pages.h"
#include "corvel/core/archive/presentation/archived_items_dialog.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/services/local_opponents_storage.h"
#include "corvel/shared/activity/activity_usecases.h"
#include "corvel/shared/activity/entity_activity_tab_builder.h"
#include "corvel/core/repositories/opponent_repository_sqflite.h"
#include "corvel/features/opponents/presentation/cubit/opponents_list_cubit.h"
#include "corvel/features/opponents/presentation/pages/opponent_form_page.h"
#include "corvel/features/opponents/presentation/pages/opponents_page.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/office_pages/record_card_delegate.h"
#include "tests/support/json_test_helpers.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

namespace dw = desktop_workspace;

// Waits with waitUntil() before asking for the result, because result() on an unfinished future
// blocks this thread, and work that needs its event loop could then never finish. A failure stored
// in the future is thrown again from result().
template <typename T>
T valueOf(QFuture<T> future) {
  waitUntil([&] { return future.isFinished(); });
  return future.result();
}

// Expects the future to fail with a workspace exception and returns its message. A future that
// succeeds is recorded as a test failure and gives an empty text; an exception of another type is
// not caught here.
template <typename T>
QString failureOf(QFuture<T> future) {
  waitUntil([&] { return future.isFinished(); });
  try {
    future.waitForFinished();
  } catch (const dw::WorkspaceActionException& e) {
    return e.message();
  }
  ADD_FAILURE() << "no workspace failure";
  return {};
}

// Returns a copy, so the rows stay valid after a reload gives the page a new future. Only for a
// future that succeeds with a list, since the result is dereferenced unchecked.
QList<Json> rowsOf(const dw::OfficeRecordsConfig& config) { return *valueOf(config.rows); }

TEST(OpponentRow, KeysKindsAndBlanks) {
  struct Case {
    const char* type;
    const char* recordType;
  };
  // Only "مؤسسة" becomes a company. A blank type and an unknown one both fall back to individual.
  for (const Case& c : {Case{"مؤسسة", "company"}, Case{"شخص طبيعي", "individual"}, Case{"", "individual"},
                        Case{"جهة", "individual"}}) {
    OpponentDetailsModel model;
    model.opponentType = QString::fromUtf8(c.type);
    EXPECT_EQ(opponentRow(model)["record_type"], c.recordType) << c.type;
  }
  OpponentDetailsModel model;
  model.id = -4;
  model.name = QStringLiteral("سامي");
  // A text that is set but empty is different from one never set: nationality and job come out as
  // "", while the untouched title, nationalId and passportNumber come out as JSON null.
  model.nationality = QString();
  model.job = QString();
  const Json row = opponentRow(model);
  std::vector<std::string> keys;
  for (auto it = row.begin(); it != row.end(); ++it) keys.push_back(it.key());
  // The comparison includes order, so the position of the keys is part of what the row promises,
  // and a new key in the model's row has to be added here in its place.
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "title", "nationalId", "nationality", "passportNumber", "job",
                                            "company", "opponent_type", "record_type"}));
  EXPECT_EQ(row["id"], -4);
  EXPECT_TRUE(row["title"].is_null());
  EXPECT_TRUE(row["nationalId"].is_null());
  EXPECT_EQ(row["nationality"], "");  // an empty optional text stays as it is
  EXPECT_EQ(row["job"], "");
  EXPECT_TRUE(row["passportNumber"].is_null());
}

class OpponentsPageTest : public SyncTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first, then the dependencies are registered in the shared
    // registry that the pages use by default.
    SyncTest::SetUp();
    setupDependencies(di::Registry::instance());
    // Answers only the plain GET of the list, and only while `served_` holds a value. Everything
    // else, such as the POST to the same path or the archived list, returns nullopt and is left to
    // the answers each test registers. `served_` is read per request, so serve() in mid-test
    // changes the next reload.
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (request.method != QLatin1String("GET") || request.path != QLatin1String("/api/opponents") ||
          request.query.hasQueryItem(QStringLiteral("archived")) || !served_)
        return std::nullopt;
      return CannedAnswer::json(200, Json{{"status", true}, {"data", *served_}});
    };
  }

  void serve(const Json& opponents) { served_ = opponents; }
  // Counts list reads only. The create goes to the same path with POST and the archived list with
  // a query item, so both are left out.
  size_t listRequests() const {
    size_t n = 0;
    for (const auto& r : server_.requestsTo(QStringLiteral("/api/opponents")))
      n += r.method == QLatin1String("GET") && !r.query.hasQueryItem(QStringLiteral("archived"));
    return n;
  }
  // Returns a page that has finished starting, so callers don't race with its setup. Given rights
  // are applied after that point; without them the page keeps the rights it found itself. The
  // fixed size matters to tests that click at fixed points.
  std::unique_ptr<OpponentsPage> shownPage(bool openForm = false, std::optional<ResourcePermissions> rights = {}) {
    auto page = std::make_unique<OpponentsPage>(openForm, std::nullopt);
    page->setLayoutDirection(Qt::RightToLeft);
    page->resize(1440, 900);
    page->show();
    waitUntil([&] { return !page->starting(); });
    if (rights) page->setPermissions(*rights);
    return page;
  }
  // View, add and edit are always granted, so the delete mode is the only thing that differs
  // between the tests using this.
  static ResourcePermissions mode(const QString& deleteMode) {
    ResourcePermissions rights;
    rights.canView = rights.canAdd = rights.canEdit = true;
    rights.deleteMode = deleteMode;
    return rights;
  }
  void waitForRows(OpponentsPage& page, qsizetype count) {
    waitUntil([&] {
      // The config is fetched anew in each round because a reload may replace the future. A failed
      // future is finished too but has no result, and result() would throw, so resultCount() is
      // checked before the list is touched.
      auto rows = page.boardConfig().rows;
      return rows.isFinished() && rows.resultCount() && rows.result() && rows.result()->size() == count;
    });
  }
  // Makes an opponent that exists only on this machine: a queued create plus a local row under the
  // same temporary id. Its list id is then localIdFor() of the returned text.
  static QString unsent(const QString& name) {
    const QString tempId = OutboxService::enqueue("/opponents", "opponent", Json{{"name", name.toStdString()}});
    LocalOpponentsStorage::savePendingCreate(tempId, [&] {
      AddOpponentModel m;
      m.name = name;
      return m;
    }());
    return tempId;
  }

  // Empty means the handler steps aside for the list as well, which is how a test lets a
  // registered error answer through.
  std::optional<Json> served_;
};

TEST_F(OpponentsPageTest, RowsChangeOnlyForANewListOrTheFirstError) {
  // serve() has not been called yet, so this error answers the first read.
  server_.onJson("GET", "/api/opponents", 500, Json{{"message", "x"}});
  auto page = shownPage();
  waitUntil([&] { return page->board()->config().rowsGeneration > 1; });
  EXPECT_EQ(failureOf(page->boardConfig().rows), QStringLiteral("Exception: فشل في جلب قائمة الخصوم"));
  // The first error replaced the rows and raised the generation. A second error in a row must
  // leave it alone, as there is nothing new to show.
  const quint64 failedAt = page->boardConfig().rowsGeneration;
  page->reload();
  waitUntil([&] { return listRequests() == 2; });
  // The request count only says that the server was asked. The pause lets the page handle the
  // answer, so that a wrong change of generation would be seen.
  QTest::qWait(100);
  EXPECT_EQ(page->boardConfig().rowsGeneration, failedAt);

  serve(parse(R"([{"id": 2, "name": "ياسر"}, {"id": 1, "name": "أحمد", "opponent_type": "مؤسسة"}])"));
  page->reload();
  waitForRows(*page, 2);
  const QList<Json> rows = rowsOf(page->boardConfig());
  EXPECT_EQ(rows[0]["name"], "أحمد");
  EXPECT_EQ(rows[0]["record_type"], "company");
  const quint64 listed = page->boardConfig().rowsGeneration;
  // Exactly one step since the first error: the second error added none, and the new list added
  // one.
  EXPECT_EQ(listed, failedAt + 1);

  // A later failure leaves the list shown.
  served_.reset();
  server_.onJson("GET", "/api/opponents", 500, Json{{"message", "x"}});
  page->reload();
  // The fourth read: the start, the repeated error, the list, and now this failure.
  waitUntil([&] { return listRequests() == 4; });
  QTest::qWait(100);
  EXPECT_EQ(rowsOf(page->boardConfig()).size(), 2);
}

TEST_F(OpponentsPageTest, DetailsAreTheRowWithTheAnswerOverItAndAnUnsentRowAsItIs) {
  serve(Json::array());
  auto page = shownPage();
  const Json row = parse(R"({"id": 7, "name": "قديم", "record_type": "individual"})");
  // Nothing has been fetched for this row yet, so there are no saved details.
  EXPECT_FALSE(valueOf(page->savedDetails(row)));
  // The answer contradicts the row on purpose. The row's own id 7 and record_type must win over 70
  // and "x", while name and job come from the answer.
  server_.onJson("GET", "/api/opponents/7", 200,
                 parse(R"({"status": true, "data": {"id": 70, "name": "جديد", "record_type": "x", "job": "تاجر"}})"));
  const Json live = valueOf(page->details(row));
  EXPECT_EQ(live["id"], 7);
  EXPECT_EQ(live["record_type"], "individual");
  EXPECT_EQ(live["name"], "جديد");
  EXPECT_EQ(live["_live_details"], true);
  // After one successful read the details are available without asking again, with the job that
  // the first row did not have.
  const std::optional<Json> saved = valueOf(page->savedDetails(row));
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved)["job"], "تاجر");
  EXPECT_EQ((*saved)["_live_details"], true);

  // A negative id marks a row the server doesn't know: it comes back unchanged, without the
  // `_live_details` mark, and no request is sent.
  const Json local = parse(R"({"id": -9, "name": "مؤقت"})");
  EXPECT_EQ(valueOf(page->details(local)), local);
  EXPECT_FALSE(valueOf(page->savedDetails(local)));
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/opponents/-9")).empty());

  // `data` as a list is not a record, so the read fails with a message even though the status is
  // true.
  server_.onJson("GET", "/api/opponents/8", 200, parse(R"({"status": true, "data": []})"));
  EXPECT_EQ(failureOf(page->details(parse(R"({"id": 8})"))), QStringLiteral("حدث خطأ في جلب البيانات"));
}

TEST_F(OpponentsPageTest, DeleteWarnings) {
  serve(Json::array());
  // Three kinds of count: 2 as a number, 0, and "1" as text. The zero is left out of the sentence
  // and the text is read as a number, so the warning lists two cases and one report.
  server_.onJson("GET", "/api/opponents/3/deletion-impact", 200,
                 parse(R"({"data": {"cases": 2, "admin_works": 0, "officer_reports": "1"}})"));
  server_.onJson("GET", "/api/opponents/4/deletion-impact", 200, parse(R"({"data": {"cases": 0}})"));
  server_.onJson("GET", "/api/opponents/5/deletion-impact", 500, Json::object());
  auto page = shownPage(false, mode(ResourcePermissions::kDirect));
  struct Case {
    const char* row;
    std::optional<QString> warning;
  };
  // The general question is used when the linked counts are all zero and also when reading them
  // fails, so a failed impact read doesn't block the deletion.
  const QString plain = QStringLiteral("هل أنت متأكد من حذف الخصم «سامي»؟ سيتم حذف جميع بياناته.");
  const QList<Case> cases{
      {R"({"id": 3, "name": "سامي"})",
       QStringLiteral("مرتبط بالخصم: 2 قضية، 1 محضر.\nحذفه قد يؤثّر على هذه السجلات. هل تريد المتابعة والحذف؟")},
      {R"({"id": 4, "name": "سامي"})", plain},
      {R"({"id": 5, "name": "سامي"})", plain},
      {R"({"id": -5, "name": "سامي"})", std::nullopt},
  };
  // The last case, an unsent opponent in direct mode, gives no warning text at all.
  for (const Case& c : cases) EXPECT_EQ(valueOf(page->deleteWarning(parse(c.row))), c.warning) << c.row;

  // In request mode the text speaks of the approval instead, and it comes even for the id -5 that
  // got none in direct mode.
  page->setPermissions(mode(ResourcePermissions::kRequest));
  EXPECT_EQ(valueOf(page->deleteWarning(parse(R"({"id": -5})"))),
            QStringLiteral("سيتم إرسال طلب حذف هذا الخصم إلى المحامي الأساسي للموافقة عليه."));
  // Without delete rights there is no warning to test: the delete action itself is missing from
  // the board.
  page->setPermissions(mode(ResourcePermissions::kNone));
  EXPECT_FALSE(dw::canDelete(page->boardConfig().actions));
}

TEST_F(OpponentsPageTest, DeleteInEachMode) {
  serve(parse(R"([{"id": 3, "name": "سامي"}, {"id": 4, "name": "نادر"}])"));
  // Made before the page opens, so the first list already holds it: two server rows and one local
  // row give the three awaited below.
  const QString tempId = unsent(QStringLiteral("مؤقت"));
  auto page = shownPage(false, mode(ResourcePermissions::kRequest));
  waitForRows(*page, 3);
  const Json temporary{{"id", OpponentRepositorySqflite::localIdFor(tempId)}};

  // Only the first of the next three calls can become a request. The unsent opponent and the
  // unknown id 99 are refused, each with its own message.
  server_.onJson("POST", "/api/employee/delete-request", 200, Json{{"success", true}});
  EXPECT_EQ(valueOf(page->deleteOpponent(Json{{"id", 3}})), QStringLiteral("تم إرسال طلب الحذف للمحامي الأساسي بنجاح"));
  EXPECT_EQ(failureOf(page->deleteOpponent(temporary)), QStringLiteral("الخصم لم يُرفع إلى الخادم بعد"));
  EXPECT_EQ(failureOf(page->deleteOpponent(Json{{"id", 99}})), QStringLiteral("الخصم غير موجود"));
  EXPECT_EQ(listRequests(), 1u);  // a request reloads nothing

  // The same page goes on in direct mode, where the unsent opponent that could not be requested
  // for deletion can simply be removed.
  page->setPermissions(mode(ResourcePermissions::kDirect));
  // The unsent opponent only loses its queued create: nothing is sent.
  EXPECT_EQ(valueOf(page->deleteOpponent(temporary)), QStringLiteral("تم حذف الخصم"));
  // The queued create has to go along with the row; left in the queue, it could still bring the
  // opponent to the server later.
  EXPECT_TRUE(entries().empty());
  waitForRows(*page, 2);

  // The server's own message is not passed on: the user gets the page's general text instead.
  server_.onJson("DELETE", "/api/opponents/4", 403, Json{{"message", "ممنوع"}});
  EXPECT_EQ(failureOf(page->deleteOpponent(Json{{"id", 4}})), QStringLiteral("فشل في حذف الخصم"));
  server_.onJson("DELETE", "/api/opponents/3", 200, Json{{"status", true}});
  // The shorter list is set before the deletion, because a successful delete reads the list again
  // and must find the row gone.
  serve(parse(R"([{"id": 4, "name": "نادر"}])"));
  EXPECT_EQ(valueOf(page->deleteOpponent(Json{{"id", 3}})), QStringLiteral("تم حذف الخصم"));
  waitForRows(*page, 1);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/opponents/3")).size(), 1u);
}

TEST_F(OpponentsPageTest, ArchiveAndTheArchivedItems) {
  serve(parse(R"([{"id": 3, "name": "سامي"}])"));
  auto page = shownPage();
  page->setCanArchive(true);
  waitForRows(*page, 1);
  // Both actions are expected after setCanArchive(true). This copy is used for the rest of the
  // test, across the reloads in between.
  const auto actions = page->boardConfig().actions;
  ASSERT_TRUE(actions && actions->archive && actions->showArchived);
  EXPECT_EQ(actions->archiveWarning(Json()), QStringLiteral("يختفي من القوائم والأجندة، ويمكن استرجاعه من «المؤرشفة»."));

  server_.onJson("POST", "/api/archive/opponents/3", 200, Json{{"success", true}});
  // As with deletion, the list without the row has to be ready before the action, since archiving
  // reloads the rows.
  serve(Json::array());
  EXPECT_FALSE(valueOf(actions->archive(Json{{"id", 3}})).value_or(QString()).isEmpty());
  waitForRows(*page, 0);
  // An unsent opponent can't be archived: the future fails with a message. Only its presence is
  // checked, not its wording.
  EXPECT_FALSE(failureOf(actions->archive(Json{{"id", -3}})).isEmpty());

  // This answers the archived list, which the fixture's handler leaves alone because of its query
  // item. It is a bare array, without the status and data envelope of the normal list.
  server_.on("GET", "/api/opponents", CannedAnswer::json(200, parse(R"([{"id": 3, "name": "سامي"}])")));
  server_.onJson("POST", "/api/unarchive/opponents/3", 200, Json{{"success", true}});
  serve(parse(R"([{"id": 3, "name": "سامي"}])"));
  // Returns while the dialog is still open, so the test can go on to work with it.
  actions->showArchived();
  ArchivedItemsDialog* dialog = nullptr;
  // The dialog is not handed out, so it is looked for among the top-level windows. The restore
  // button carries the record id in its name and exists only once the archived list has been read.
  waitUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<ArchivedItemsDialog*>(w); d && d->isVisible()) dialog = d;
    return dialog && dialog->findChild<QPushButton*>(QStringLiteral("restore-3"));
  });
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("restore-3")), Qt::LeftButton);
  // The dialog may be closed only after the restore has been registered. It is then closed with
  // reject(), and the page must still reload, so the reload can't depend on how the dialog was
  // closed.
  waitUntil([&] { return dialog->changed(); });
  dialog->reject();
  waitForRows(*page, 1);
}

TEST_F(OpponentsPageTest, TheAddPanelOfOpponentEditSavesAndSelectsTheNewOpponent) {
  serve(parse(R"([{"id": 3, "name": "سامي"}])"));
  server_.onJson("POST", "/api/opponents", 200, Json{{"status", true}});
  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  window.resize(1440, 900);
  auto* layout = new QVBoxLayout(&window);
  // Opened without an id, this name gives the normal list page with an empty form already in its
  // side panel.
  QWidget* built = featurePage(QStringLiteral("opponentEdit"), std::nullopt, [](const QString&) {});
  auto* page = qobject_cast<OpponentsPage*>(built);
  ASSERT_NE(page, nullptr);
  layout->addWidget(page);
  window.show();
  waitUntil([&] { return page->formPanel() != nullptr; });
  waitForRows(*page, 1);

  QWidget* panel = window.findChild<QWidget*>(QStringLiteral("opponent-form-panel"));
  ASSERT_NE(panel, nullptr);
  // Lets pending layout and focus events run, since the geometry and focus checks below depend on
  // them.
  QCoreApplication::processEvents();
  // The panel is 560 wide, so it starts at x = 880 and reaches the right edge at 1440, over the
  // full height of 900.
  EXPECT_EQ(panel->geometry(), QRect(1440 - 560, 0, 560, 900));
  EXPECT_TRUE(panel->isAncestorOf(QApplication::focusWidget()));
  // The form's object name ends in the edited id, or in "null" when a new opponent is being added.
  EXPECT_NE(panel->findChild<OpponentFormPage*>(QStringLiteral("opponent-form-null")), nullptr);

  // The create answer holds no id, so the new opponent can only be found in the list read after
  // saving. That list must therefore be in place before the click.
  serve(parse(R"([{"id": 3, "name": "سامي"}, {"id": 100, "name": "جديد"}])"));
  auto* name = panel->findChild<QWidget*>(QStringLiteral("field-opponent_name"))->findChild<QLineEdit*>();
  name->insert(QStringLiteral("جديد"));
  auto* save = panel->findChild<QPushButton*>(QStringLiteral("opponent-form-save"));
  QTest::mouseClick(save, Qt::LeftButton);
  waitUntil([&] { return page->formPanel() == nullptr; });
  waitForRows(*page, 2);
  // Names are sorted, so the new "جديد" comes first and the old "سامي" second. The matcher picks
  // the row that was not in the list when the form opened.
  const auto matcher = page->boardConfig().selectedMatcher;
  ASSERT_TRUE(matcher);
  const QList<Json> rows = rowsOf(page->boardConfig());
  ASSERT_EQ(rows[1]["name"], "سامي");
  EXPECT_TRUE(matcher(rows[0]));
  EXPECT_FALSE(matcher(rows[1]));  // there before the form opened
  // All requests to the path minus the list reads leaves the one POST: the click saved once.
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/opponents")).size() - listRequests(), 1u);
}

// The workspace may take the page away with its panel open (a toast's link, a sign-out): the form
// holding the focus goes with it.
TEST_F(OpponentsPageTest, ThePageGoesWithItsPanelOpenAndTheFocusInTheForm) {
  serve(parse(R"([{"id": 3, "name": "سامي"}])"));
  QWidget window;
  window.resize(1440, 900);
  auto* layout = new QVBoxLayout(&window);
  auto* page = qobject_cast<OpponentsPage*>(featurePage(QStringLiteral("opponentEdit"), std::nullopt, [](const QString&) {}));
  ASSERT_NE(page, nullptr);
  layout->addWidget(page);
  window.show();
  waitUntil([&] { return page->formPanel() != nullptr; });
  QCoreApplication::processEvents();
  // Without focus inside the form the deletion below would not cover the case this test is for.
  ASSERT_TRUE(page->formPanel()->panel()->isAncestorOf(QApplication::focusWidget()));
  // The page is deleted directly while the window lives on. The search then runs from the window,
  // so a panel attached anywhere below it would still be found.
  delete page;
  EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("opponent-form-panel")), nullptr);
}

TEST_F(OpponentsPageTest, EscapeAndTheBarrierCloseThePanelAsNotSaved) {
  // The negative id stands for an opponent not yet uploaded, needed for the last part of the test.
  serve(parse(R"([{"id": 3, "name": "سامي"}, {"id": -2, "name": "x"}])"));
  auto page = shownPage(false, mode(ResourcePermissions::kDirect));
  waitForRows(*page, 2);
  const size_t loads = listRequests();
  for (const bool byEscape : {true, false}) {
    page->openEdit(Json{{"id", 3}, {"name", "سامي"}});
    ASSERT_NE(page->formPanel(), nullptr);
    QCoreApplication::processEvents();
    auto* form = page->formPanel()->findChild<OpponentFormPage*>(QStringLiteral("opponent-form-3"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->editId(), 3);
    // Focus stays inside the panel: the page behind cannot take it.
    page->board()->listView()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->formPanel()->panel()->isAncestorOf(QApplication::focusWidget()));
    if (byEscape) {
      // The key goes to the focused widget inside the form, so it must find its way from there to
      // the panel.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
      // The click lands at the far left, while the panel covers the right side, so it hits the
      // barrier around the panel and not the form.
      QTest::mouseClick(page->formPanel(), Qt::LeftButton, {}, QPoint(20, 20));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(page->formPanel(), nullptr) << byEscape;
  }
  // Closing without saving must neither reload nor select anything. The short wait gives an
  // unwanted request time to arrive before the count is compared.
  QTest::qWait(50);
  EXPECT_EQ(listRequests(), loads);
  EXPECT_FALSE(page->boardConfig().selectedMatcher);

  // An opponent not yet on the server is not opened for editing.
  page->openEdit(Json{{"id", -2}, {"name", "x"}});
  EXPECT_EQ(page->formPanel(), nullptr);
  bool told = false;
  // The refusal is shown as a label somewhere in the page's window, so all labels are compared
  // with the exact text.
  for (QLabel* label : page->window()->findChildren<QLabel*>()) told |= label->text() == QStringLiteral("الخصم لم يُرفع إلى الخادم بعد");
  EXPECT_TRUE(told);
}

TEST_F(OpponentsPageTest, ASaveUnderWayKeepsThePanelOpenUntilItEnds) {
  serve(parse(R"([{"id": 3, "name": "سامي"}])"));
  // The answer is held back so that the key press and the click below happen while the save is
  // still running.
  server_.on("POST", "/api/opponents/3", CannedAnswer::json(200, Json{{"status", true}}, 300));
  auto page = shownPage(false, mode(ResourcePermissions::kDirect));
  waitForRows(*page, 1);
  const size_t loads = listRequests();
  page->openEdit(Json{{"id", 3}, {"name", "سامي"}});
  ASSERT_NE(page->formPanel(), nullptr);
  QCoreApplication::processEvents();
  QTest::mouseClick(page->formPanel()->findChild<QPushButton*>(QStringLiteral("opponent-form-save")), Qt::LeftButton);
  // Both ways of closing are tried during the save and both must be ignored. The panel then closes
  // by itself once the answer is in.
  QTest::keyClick(page->formPanel(), Qt::Key_Escape);
  QTest::mouseClick(page->formPanel(), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_NE(page->formPanel(), nullptr);
  waitUntil([&] { return page->formPanel() == nullptr; });
  waitUntil([&] { return listRequests() == loads + 1; });  // saved: the list is read again
}

TEST_F(OpponentsPageTest, TheActivityTabShowsOnlyToThoseWhoMaySeeActivity) {
  serve(Json::array());
  for (const bool owner : {true, false}) {
    // The profile has to be stored before the dependencies and the page are made, so that they see
    // this round's user type.
    AuthStorageService::saveDesktopProfile(Json{{"user_type", owner ? "Owner" : "Employee"}});
    // A new registry for each round keeps objects made for the owner from being reused for the
    // employee.
    di::Registry registry;
    setupDependencies(registry);
    OpponentsPage::setRegistryForTesting(&registry);
    auto page = shownPage();
    // The owner's tab may appear some time after the start, so it is waited for. For the employee
    // the condition is true at once, and the check relies on the events processed next.
    waitUntil([&] { return !owner || page->showsActivity(); });
    QCoreApplication::processEvents();
    const auto actions = page->boardConfig().actions;
    EXPECT_EQ(page->showsActivity(), owner);
    ASSERT_EQ(actions->extraTabs.size(), owner ? 1 : 0);
    if (owner) EXPECT_EQ(actions->extraTabs.front().title, QStringLiteral("سجل النشاط"));
    // The page goes first, then the pointer to the registry, and the registry itself at the end of
    // the round, so nothing is left using it after its end.
    page.reset();
    OpponentsPage::setRegistryForTesting(nullptr);
  }
}

}  // namespace
}  // namespace corvel::testing
