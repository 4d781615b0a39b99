// The records board's detail side offscreen, driven like a user, with a host whose answers the
// tests give: loading and stale answers, header and actions, the case file, the dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/case_record_cards/case_record_card.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/clamped_label.h"
#include "desktop_workspace/src/design/column_grid.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/office_pages/detail_dialogs.h"
#include "desktop_workspace/src/office_pages/detail_panel.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/office_pages/record_card_delegate.h"
#include "desktop_workspace/src/office_pages/record_list_model.h"
#include "desktop_workspace/src/session_decision/session_decision_panel.h"
#include "desktop_workspace/src/session_outcome/session_outcome_panel.h"
#include "desktop_workspace/src/workspace/records_memory_scope.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "tests/desktop_workspace/cairo_time.h"
#include "tests/support/snapshot.h"

namespace dw = desktop_workspace;
using dw::Json;

namespace detail_panel_test {

QString u(const char16_t* text) { return QString::fromUtf16(text); }
Json J(const char* text) { return Json::parse(text); }

const QDate kToday(2026, 12, 13);

dw::RowList rowsFrom(const char* json) {
  auto list = std::make_shared<QList<Json>>();
  for (const Json& row : Json::parse(json)) list->append(row);
  return list;
}

// Futures the test answers when it chooses, one per call.
template <typename T>
struct Answers {
  std::vector<std::shared_ptr<QPromise<T>>> promises;

  QFuture<T> next() {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    promises.push_back(promise);
    return promise->future();
  }
  int count() const { return int(promises.size()); }
  template <typename V>
  void answer(int at, V&& value) {
    promises.at(std::size_t(at))->addResult(std::forward<V>(value));
    promises.at(std::size_t(at))->finish();
  }
  void answer(int at) { promises.at(std::size_t(at))->finish(); }
  void fail(int at, const QString& text) {
    promises.at(std::size_t(at))->setException(std::make_exception_ptr(dw::WorkspaceActionException(text)));
    promises.at(std::size_t(at))->finish();
  }
};

// A day picker that answers at once with the day the test chose, and keeps what it was asked.
struct FakeDates : dw::DateDialogs {
  struct Asked {
    QDate first, initial, last;
  };
  QList<Asked> asked;
  std::optional<QDate> answer;
  void pickDate(QWidget*, QDate first, QDate initial, QDate last, Answer reply) override {
    asked.append({first, initial, last});
    reply(answer);
  }
};

class DetailPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_CAIRO_TIME();
    dates = std::make_shared<FakeDates>();
    previousDates = dw::setDateDialogs(dates);
    window = std::make_unique<QWidget>();
    window->setLayoutDirection(Qt::RightToLeft);
    dw::applyTheme(window.get(), dw::workspaceTheme());
    new dw::RecordsMemoryScope(&memory, window.get());
    layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    window->resize(1440, 900);
  }
  void TearDown() override {
    window.reset();
    dw::setDateDialogs(previousDates);
  }

  dw::OfficeRecordsConfig configFor(QStringView screen, const dw::RowList& rows) {
    dw::OfficeRecordsConfig config;
    config.spec = *dw::screenById(screen);
    config.rows = QtFuture::makeReadyFuture(rows);
    config.rowsGeneration = ++generation;
    config.navigate = [this](const QString& target) { navigations << target; };
    config.reload = [this] { ++reloads; };
    return config;
  }

  // Details answered at once with the row and the given keys added, marked live.
  void liveDetails(dw::OfficeRecordsConfig& config, Json extra) {
    config.details = [this, extra](const QString&, const Json& row) {
      ++detailCalls;
      Json detail = row;
      for (auto it = extra.begin(); it != extra.end(); ++it) detail[it.key()] = it.value();
      detail["_live_details"] = true;
      return QtFuture::makeReadyFuture(detail);
    };
    config.detailsGeneration = ++generation;
  }

  dw::OfficeRecordsDesign* show(dw::OfficeRecordsConfig config) {
    board = new dw::OfficeRecordsDesign(std::move(config));
    board->setClock([] { return QDateTime(kToday, QTime(10, 0)); });
    layout->addWidget(board);
    window->show();
    settle();
    return board;
  }

  static void settle() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  template <typename T = QWidget>
  T* find(const QString& key) const {
    for (T* found : window->findChildren<T*>(key))
      if (found->isVisibleTo(window.get())) return found;
    return nullptr;
  }

  QDialog* dialog(const QString& key) const {
    for (QDialog* found : window->findChildren<QDialog*>(key))
      if (found->isVisible()) return found;
    return nullptr;
  }

  void click(const QString& key) {
    auto* button = find<QAbstractButton>(key);
    ASSERT_NE(button, nullptr) << key.toStdString();
    ASSERT_TRUE(button->isEnabled()) << key.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }

  void clickIn(QDialog* where, const QString& key) {
    ASSERT_NE(where, nullptr) << key.toStdString();
    auto* button = where->findChild<QAbstractButton*>(key);
    ASSERT_NE(button, nullptr) << key.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }

  void openTab(const QString& title) {
    for (auto* chip : window->findChildren<QAbstractButton*>()) {
      if (chip->objectName().startsWith(QStringLiteral("office-tab-")) && chip->text() == title &&
          chip->isVisibleTo(window.get())) {
        QTest::mouseClick(chip, Qt::LeftButton);
        settle();
        return;
      }
    }
    FAIL() << "no tab " << title.toStdString();
  }

  // Taps the record's card in the list.
  void select(const QString& id) {
    const int row = board->listModel()->rowOfFiltered(filteredIndexOf(id));
    ASSERT_GE(row, 0) << id.toStdString();
    QListView* view = board->listView();
    view->scrollTo(board->listModel()->index(row));
    settle();
    const QRect item = view->visualRect(board->listModel()->index(row));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.topLeft() + board->listModel()->rectsFor(row).card.center());
    settle();
  }
  int filteredIndexOf(const QString& id) const {
    const auto& filtered = board->model().view().filtered;
    for (std::size_t at = 0; at < filtered.size(); ++at)
      if (dw::rowId((*board->model().rows())[filtered[at]]) == id) return int(at);
    return -1;
  }

  QString text(const QString& key) const {
    auto* label = find<QLabel>(key);
    if (!label) return QStringLiteral("<none>");
    const QVariant value = label->property("value");
    return value.isValid() ? value.toString() : label->text();
  }

  // The newest transient note: its text and whether it is on the success green or failure red.
  struct Note {
    QString text;
    QRgb ground = 0;
  };
  Note lastNote() const {
    const auto notes = window->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName));
    if (notes.isEmpty()) return {};
    QLabel* note = notes.last();
    return {note->text(), note->palette().color(QPalette::ToolTipBase).rgba()};
  }
  void clearNotes() {
    for (QLabel* note : window->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName))) delete note;
  }

  QStringList objectNamesWithPrefix(const QString& prefix) const {
    QStringList names;
    for (QWidget* widget : window->findChildren<QWidget*>())
      if (widget->objectName().startsWith(prefix) && widget->isVisibleTo(window.get())) names << widget->objectName();
    return names;
  }

  dw::PageMemory memory;
  std::unique_ptr<QWidget> window;
  QVBoxLayout* layout = nullptr;
  dw::OfficeRecordsDesign* board = nullptr;
  std::shared_ptr<FakeDates> dates;
  std::shared_ptr<dw::DateDialogs> previousDates;
  quint64 generation = 0;
  QStringList navigations;
  int reloads = 0;
  int detailCalls = 0;
};


// --- Loading ---------------------------------------------------------------------------------------

const char* kTwoCases = R"([{"id": 1, "case_title": "قضية الأرض", "next_date": "2026-12-20", "judge": "من الصف"},
                            {"id": 2, "case_title": "قضية الإيجار", "next_date": "2026-12-21"}])";

TEST_F(DetailPanelTest, TheStoredCopyShowsFirstThenTheLiveAnswerFadesIn) {
  Answers<Json> live;
  Answers<std::optional<Json>> saved;
  auto config = configFor(u"cases", rowsFrom(kTwoCases));
  config.details = [&live](const QString& screen, const Json& row) {
    EXPECT_EQ(screen, QStringLiteral("cases"));
    EXPECT_EQ(dw::rowId(row), QStringLiteral("1"));
    return live.next();
  };
  config.savedDetails = [&saved](const QString&, const Json&) { return saved.next(); };
  show(config);
  ASSERT_EQ(live.count(), 1);
  ASSERT_EQ(saved.count(), 1);
  EXPECT_NE(find("office-detail-loading"), nullptr);

  saved.answer(0, std::optional<Json>(J(R"({"id": 1, "case_title": "قضية الأرض", "judge": "المحفوظ"})")));
  settle();
  EXPECT_EQ(find("office-detail-loading"), nullptr);
  EXPECT_EQ(text("field-value-judge"), u(u"المحفوظ"));

  live.answer(0, J(R"({"id": 1, "case_title": "قضية الأرض", "judge": "الحي", "_live_details": true})"));
  settle();
  EXPECT_EQ(text("field-value-judge"), u(u"الحي"));
  QWidget* content = find(QStringLiteral("office-tab-content-cases-0-null-1"));
  ASSERT_NE(content, nullptr);
  EXPECT_NE(content->graphicsEffect(), nullptr);  // fading in
  QTest::qWait(260);
  EXPECT_EQ(content->graphicsEffect(), nullptr);  // and the effect is gone afterwards
  EXPECT_EQ(live.count(), 1);  // nothing asked twice
}

TEST_F(DetailPanelTest, AFailedLiveAnswerWithoutACopyOffersARetryThatAsksBothAgain) {
  Answers<Json> live;
  Answers<std::optional<Json>> saved;
  auto config = configFor(u"cases", rowsFrom(kTwoCases));
  config.details = [&live](const QString&, const Json&) { return live.next(); };
  config.savedDetails = [&saved](const QString&, const Json&) { return saved.next(); };
  show(config);
  saved.fail(0, "تالف");  // a stored copy that cannot be read is no copy
  live.fail(0, "لا يوجد اتصال");
  settle();
  QWidget* failed = find("office-detail-failed");
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->findChild<QLabel*>("statePanelTitle")->text(), u(u"تعذّر تحميل التفاصيل"));
  EXPECT_EQ(failed->findChild<QLabel*>("statePanelMessage")->text(),
            u(u"تحقق من الاتصال وصلاحية الحساب ثم أعد المحاولة."));

  click("state-panel-retry");
  EXPECT_EQ(live.count(), 2);
  EXPECT_EQ(saved.count(), 2);
  EXPECT_NE(find("office-detail-loading"), nullptr);
  live.answer(1, J(R"({"id": 1, "case_title": "قضية الأرض"})"));
  settle();
  EXPECT_EQ(text("office-detail-title"), u(u"قضية الأرض"));
}

TEST_F(DetailPanelTest, AFailedLiveAnswerWithACopyKeepsTheCopyWithoutAnError) {
  Answers<Json> live;
  auto config = configFor(u"cases", rowsFrom(kTwoCases));
  config.details = [&live](const QString&, const Json&) { return live.next(); };
  config.savedDetails = [](const QString&, const Json&) {
    return QtFuture::makeReadyFuture(std::optional<Json>(J(R"({"id": 1, "case_title": "من النسخة"})")));
  };
  show(config);
  live.fail(0, "x");
  settle();
  EXPECT_EQ(find("office-detail-failed"), nullptr);
  EXPECT_EQ(text("office-detail-title"), u(u"من النسخة"));
}

TEST_F(DetailPanelTest, ALateAnswerForThePreviousRecordIsIgnored) {
  Answers<Json> live;
  auto config = configFor(u"cases", rowsFrom(kTwoCases));
  config.details = [&live](const QString&, const Json&) { return live.next(); };
  show(config);  // record 1 (the nearest date) asks
  select("2");
  ASSERT_EQ(live.count(), 2);
  live.answer(0, J(R"({"id": 1, "case_title": "المتأخرة"})"));
  settle();
  EXPECT_NE(find("office-detail-loading"), nullptr);
  EXPECT_EQ(find<QLabel>("office-detail-title"), nullptr);
  live.answer(1, J(R"({"id": 2, "case_title": "قضية الإيجار الحية"})"));
  settle();
  EXPECT_EQ(text("office-detail-title"), u(u"قضية الإيجار الحية"));

  // Back to the first record: its requests start again, since the record changed in between.
  select("1");
  EXPECT_EQ(live.count(), 3);
}

TEST_F(DetailPanelTest, ARequestedTabWaitsUntilTheDetailsCarrySessions) {
  Answers<Json> live;
  auto config = configFor(u"cases", rowsFrom(R"([{"id": 6, "case_title": "أخرى"}, {"id": 7, "case_title": "المطلوبة"}])"));
  config.initialFilter = QStringLiteral("record:7@tab:tasks");
  config.details = [&live](const QString&, const Json&) { return live.next(); };
  config.savedDetails = [](const QString&, const Json& row) { return QtFuture::makeReadyFuture(std::optional<Json>(row)); };
  show(config);
  EXPECT_EQ(text("office-detail-title"), u(u"المطلوبة"));
  EXPECT_TRUE(find<QAbstractButton>("office-tab-cases-0")->isChecked());  // the copy has no sessions: waiting
  EXPECT_TRUE(board->model().state().requestedTab);

  live.answer(0, J(R"({"id": 7, "case_title": "المطلوبة", "sessions": [], "tasks": []})"));
  settle();
  EXPECT_FALSE(board->model().state().requestedTab);
  auto* chosen = find<QAbstractButton>("office-tab-cases-" + QString::number(board->model().state().tabIndex));
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->text(), u(u"الأعمال الإدارية"));
  EXPECT_TRUE(chosen->isChecked());
  EXPECT_NE(find("case-tasks-empty"), nullptr);
}

TEST_F(DetailPanelTest, TheListAloneChangingLeavesThePanelAsItIs) {
  auto config = configFor(u"cases", rowsFrom(R"([{"id": 1, "case_title": "Alpha"}, {"id": 2, "case_title": "Beta"},
                                                 {"id": 3, "case_title": "Alphabet"}])"));
  liveDetails(config, Json::object());
  show(config);
  const int builds = board->detailPanel()->builds();
  const int calls = detailCalls;
  // A search that keeps the selected record first changes the list only.
  QTest::keyClicks(board->searchField()->input(), QStringLiteral("Alph"));
  settle();
  EXPECT_EQ(board->model().view().filtered.size(), 2u);
  EXPECT_EQ(board->detailPanel()->builds(), builds);
  EXPECT_EQ(detailCalls, calls);
  // Another tab, or another record, builds it again.
  openTab(u(u"الأطراف"));
  EXPECT_EQ(board->detailPanel()->builds(), builds + 1);
}


// --- Header and actions ----------------------------------------------------------------------------

TEST_F(DetailPanelTest, APreviewOffersItsActionsAndSaysThatNothingWasSaved) {
  show(configFor(u"reports", rowsFrom(R"([{"id": 3, "notice_type": "إعلان", "notice_number": "55", "is_dane": "0",
                                          "client_name": "منى", "case_number": "12", "case_year": "2024"}])")));
  EXPECT_EQ(text("office-detail-subtitle"), u(u"55 • منى • رقم 12 لسنة 2024"));
  EXPECT_EQ(objectNamesWithPrefix("office-delete"), QStringList{"office-delete"});
  EXPECT_EQ(find<dw::Tag>("office-detail-tag")->text(), u(u"بانتظار الاستلام"));

  click("report-status-all");  // a received report leaves the pending list
  click("office-mark-received");
  EXPECT_EQ(find<dw::Tag>("office-detail-tag")->text(), u(u"مكتمل"));
  EXPECT_EQ(lastNote().text, u(u"تم الاستلام — تصميم جاهز للربط، ولم تُحفظ بيانات."));
  EXPECT_EQ(find("office-mark-received"), nullptr);
  click("office-undo-received");
  EXPECT_EQ(find<dw::Tag>("office-detail-tag")->text(), u(u"بانتظار الاستلام"));

  click("office-edit");
  EXPECT_EQ(navigations, QStringList{"reportEdit"});  // the spec's primary action

  click("office-delete");
  QDialog* ask = dialog("office-delete-dialog");
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->findChild<QLabel*>("office-delete-dialog-text")->text(),
            u(u"هل تريد حذف «إعلان»؟ لن يُنفَّذ الحذف في نسخة التصميم."));
  clickIn(ask, "office-delete-confirm");
  EXPECT_EQ(lastNote().text, u(u"الحذف — تصميم جاهز للربط، ولم تُحفظ بيانات."));
}

TEST_F(DetailPanelTest, OnlyTheLatestCourtSessionOffersDelete) {
  auto config = configFor(u"sessions", rowsFrom(R"([
      {"id": 1, "session_title": "الأولى", "case_id": 9, "session_date": "2026-12-01", "outcome": "تأجيل"},
      {"id": 2, "session_title": "الثانية", "case_id": 9, "session_date": "2026-12-10", "outcome": "تأجيل"},
      {"id": 3, "session_title": "الخبراء", "case_id": 9, "expert_id": 3, "session_date": "2026-11-01", "outcome": "x"}])"));
  config.initialFilter = QStringLiteral("record:1");
  dw::OfficeRecordActions actions;
  actions.deleteRecord = [](const Json&) { return QtFuture::makeReadyFuture(std::optional<QString>()); };
  actions.openEdit = [](const Json&) {};
  actions.canDelete = true;
  config.actions = actions;
  show(config);
  EXPECT_EQ(text("office-detail-title"), u(u"الأولى"));
  EXPECT_EQ(find("office-delete"), nullptr);
  EXPECT_EQ(find("office-edit"), nullptr);  // needs canEdit true on sessions
  EXPECT_EQ(text("session-sequence-text"), u(u"جلسة 2 من 3"));  // the case's sessions, earlier first
  click("session-next");
  EXPECT_EQ(text("office-detail-title"), u(u"الثانية"));
  EXPECT_NE(find("office-delete"), nullptr);
  EXPECT_FALSE(find<QAbstractButton>("session-next")->isEnabled());
  click("session-previous");
  click("session-previous");
  EXPECT_EQ(text("office-detail-title"), u(u"الخبراء"));
  EXPECT_NE(find("office-delete"), nullptr);  // an expert session may always be deleted
  EXPECT_FALSE(find<QAbstractButton>("session-previous")->isEnabled());
}

TEST_F(DetailPanelTest, DeleteAsksThenReportsTheHostsAnswer) {
  Answers<std::optional<QString>> deletes;
  Answers<std::optional<QString>> warnings;
  QList<Json> deleted;
  bool warn = false;
  auto config = configFor(u"opponents", rowsFrom(R"([{"id": 4, "name": "شركة النور"}])"));
  dw::OfficeRecordActions actions;
  actions.deleteRecord = [&](const Json& row) {
    deleted << row;
    return deletes.next();
  };
  config.actions = actions;
  show(config);

  click("office-delete");
  QDialog* ask = dialog("office-delete-dialog");
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->findChild<QLabel*>("office-delete-dialog-text")->text(), u(u"هل تريد حذف «شركة النور»؟"));
  clickIn(ask, "office-delete-dialog-cancel");
  EXPECT_TRUE(deleted.isEmpty());

  click("office-delete");
  clickIn(dialog("office-delete-dialog"), "office-delete-confirm");
  ASSERT_EQ(deleted.size(), 1);
  EXPECT_FALSE(find<QAbstractButton>("office-delete")->isEnabled());  // one press, one call
  deletes.answer(0, std::optional<QString>());
  settle();
  EXPECT_EQ(lastNote().text, u(u"تم الحذف"));
  EXPECT_EQ(lastNote().ground, dw::kSuccessGround);
  EXPECT_EQ(reloads, 0);  // the host refreshes its own list after a deletion
  EXPECT_TRUE(find<QAbstractButton>("office-delete")->isEnabled());

  click("office-delete");
  clickIn(dialog("office-delete-dialog"), "office-delete-confirm");
  deletes.fail(1, u(u"مرتبط بقضايا"));
  settle();
  EXPECT_EQ(lastNote().text, u(u"تعذّر الحذف — مرتبط بقضايا"));
  EXPECT_EQ(lastNote().ground, dw::kFailureGround);

  // The host's warning replaces the question; a warning that fails says so and deletes nothing.
  actions.deleteWarning = [&](const Json&) { return warnings.next(); };
  config.actions = actions;
  board->update(config);
  settle();
  click("office-delete");
  warnings.answer(0, std::optional<QString>(u(u"سيُحذف الخصم من قضيتين.")));
  settle();
  EXPECT_EQ(dialog("office-delete-dialog")->findChild<QLabel*>("office-delete-dialog-text")->text(),
            u(u"سيُحذف الخصم من قضيتين."));
  clickIn(dialog("office-delete-dialog"), "office-delete-dialog-cancel");
  click("office-delete");
  warnings.fail(1, u(u"انقطع الاتصال"));
  settle();
  EXPECT_EQ(dialog("office-delete-dialog"), nullptr);
  EXPECT_EQ(lastNote().text, u(u"تعذّر الحذف — انقطع الاتصال"));
  EXPECT_EQ(deleted.size(), 2);
  EXPECT_TRUE(find<QAbstractButton>("office-delete")->isEnabled());

  // The host's own confirmation decides.
  actions.deleteWarning = {};
  actions.confirmDelete = [](QWidget*, const Json&) { return QtFuture::makeReadyFuture(false); };
  config.actions = actions;
  board->update(config);
  settle();
  click("office-delete");
  EXPECT_EQ(dialog("office-delete-dialog"), nullptr);
  EXPECT_EQ(deleted.size(), 2);
}

TEST_F(DetailPanelTest, ArchiveAsksWithTheWarningAndReloadsOnSuccess) {
  Answers<std::optional<QString>> archives;
  auto config = configFor(u"cases", rowsFrom(R"([{"id": 8, "case_title": "قضية الميراث"}])"));
  dw::OfficeRecordActions actions;
  actions.archive = [&archives](const Json&) { return archives.next(); };
  actions.archiveWarning = [](const Json&) { return std::optional<QString>(u(u"لها جلسة قادمة.")); };
  config.actions = actions;
  show(config);
  click("office-archive");
  QDialog* ask = dialog("office-archive-dialog");
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->findChild<QLabel*>("office-archive-dialog-text")->text(), u(u"«قضية الميراث»\nلها جلسة قادمة."));
  clickIn(ask, "office-archive-confirm");
  ASSERT_EQ(archives.count(), 1);
  archives.answer(0, std::optional<QString>(u(u"نُقلت إلى الأرشيف")));
  settle();
  EXPECT_EQ(lastNote().text, u(u"نُقلت إلى الأرشيف"));
  EXPECT_EQ(reloads, 1);

  click("office-archive");
  clickIn(dialog("office-archive-dialog"), "office-archive-confirm");
  archives.fail(1, u(u"غير مسموح"));
  settle();
  EXPECT_EQ(lastNote().text, u(u"تعذّرت الأرشفة — غير مسموح"));
  EXPECT_EQ(lastNote().ground, dw::kFailureGround);
  EXPECT_EQ(reloads, 1);
}

TEST_F(DetailPanelTest, ADoublePressOnReceivedSendsOneCall) {
  Answers<std::optional<QString>> received;
  auto config = configFor(u"reports", rowsFrom(R"([{"id": 3, "notice_type": "إعلان", "is_dane": "0"}])"));
  dw::OfficeRecordActions actions;
  actions.reportReceived = [&received](const Json&) { return received.next(); };
  config.actions = actions;
  show(config);
  auto* button = find<QAbstractButton>("office-mark-received");
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::mouseClick(button, Qt::LeftButton);
  settle();
  EXPECT_EQ(received.count(), 1);
  EXPECT_FALSE(find<QAbstractButton>("office-mark-received")->isEnabled());
  received.answer(0, std::optional<QString>());
  settle();
  EXPECT_EQ(lastNote().text, u(u"تم تسجيل الاستلام"));
  EXPECT_EQ(reloads, 1);
  EXPECT_TRUE(find<QAbstractButton>("office-mark-received")->isEnabled());
}

TEST_F(DetailPanelTest, TheCaseHeaderCarriesItsTagsDegreesAndKeyFacts) {
  auto config = configFor(u"cases", rowsFrom(R"([
      {"id": "A", "case_title": "الأولى", "court_degree_type": "first", "status": "مكتملة"},
      {"id": "B", "case_title": "الاستئناف", "court_degree_type": "appeal", "parent_degree_id": "A",
       "case_number": "88", "year": "2025", "court": "استئناف القاهرة", "degree_date": "2025-01-05 10:00",
       "prev_date": "2026-12-01", "next_date": "2026-12-20"}])"));
  config.initialFilter = QStringLiteral("record:B");
  liveDetails(config, J(R"({"sessions": [{"id": 1, "date": "2026-12-01", "decision": "تأجيل للمستندات"},
                                          {"id": 2, "date": "2026-12-20", "requirements": "أصل العقد"}]})"));
  show(config);
  QStringList tags;
  for (auto* tag : window->findChildren<dw::Tag*>("office-detail-tag")) tags << tag->text();
  EXPECT_EQ(tags, (QStringList{u(u"نشطة"), u(u"استئناف")}));
  EXPECT_EQ(text("office-detail-subtitle"), u(u"رقم 88 لسنة 2025 • استئناف القاهرة • تاريخ القيد 2025-01-05"));
  EXPECT_TRUE(find<QAbstractButton>("case-degree-B")->isChecked());
  EXPECT_FALSE(find<QAbstractButton>("case-degree-A")->isChecked());
  EXPECT_EQ(find<dw::ClampedLabel>("case-key-fact-previous-value")->text(), "2026-12-01");
  EXPECT_EQ(find<dw::ClampedLabel>("case-key-fact-previous-sub")->text(), u(u"القرار: تأجيل للمستندات"));
  EXPECT_EQ(text("case-key-fact-next-title"), u(u"الجلسة القادمة"));
  EXPECT_EQ(find<dw::ClampedLabel>("case-key-fact-next-sub")->text(), u(u"المطلوب: أصل العقد"));
  EXPECT_TRUE(find("case-key-fact-next")->property("highlighted").toBool());
  EXPECT_EQ(objectNamesWithPrefix("office-edit"), QStringList{"office-edit"});  // no bundle: edit only

  click("case-degree-A");  // the earlier degree, hidden by the status chip, is brought in
  EXPECT_EQ(text("office-detail-title"), u(u"الأولى"));
  EXPECT_TRUE(board->model().state().showEarlier);
  EXPECT_EQ(board->model().state().caseStatus, "all");
}

}  // namespace detail_panel_test
