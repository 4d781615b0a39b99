// The reminders screen and form over a stand-in use-case layer, offscreen: the list states, the
// filter chips and their counts, row colours, completing, reopening and deleting through the
// painted row buttons, and the form's add, edit and failed save.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "corvel/core/di/service_registry.h"
#include "corvel/core/network/failures.h"
#include "corvel/core/services/refresh_service.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/features/reminders/domain/reminders_usecases.h"
#include "corvel/features/reminders/presentation/reminder_form_page.h"
#include "corvel/features/reminders/presentation/reminders_page.h"
#include "corvel/features/reminders/reminders_injection.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "tests/support/async_test.h"
#include "tests/support/snapshot.h"
#include "tests/support/widget_driving.h"

namespace corvel {
namespace {

using testing::waitUntil;

const QDateTime kNow(QDate(2026, 12, 14), QTime(12, 0, 0));

ReminderModel at(const QString& id, const QDateTime& deadline, ReminderStatus status = ReminderStatus::pending) {
  ReminderModel r;
  r.id = id;
  r.title = QStringLiteral("تذكير ") + id;
  r.description = QStringLiteral("تفاصيل ") + id;
  r.deadline = deadline;
  r.status = status;
  r.createdAt = kNow.addDays(-5);
  r.updatedAt = r.createdAt;
  return r;
}

ApiResult<void> refused(const QString& message) { return ResultFailure{makeFailure<ServerFailure>(message, 422)}; }

// The use cases as the screen sees them: a list that the test sets, and every call recorded.
class StandInUseCases final : public RemindersUseCases {
 public:
  QList<ReminderModel> list;
  std::optional<ApiResult<QList<ReminderModel>>> refreshAnswer;  // none: the list
  std::optional<ApiResult<void>> writeAnswer;                   // none: success
  int localReads = 0;
  QList<std::pair<ReminderDraft, std::optional<ReminderModel>>> saves;
  QStringList removed;
  QList<std::pair<QString, bool>> completions;

  QCoro::Task<QList<ReminderModel>> local() override {
    ++localReads;
    QList<ReminderModel> copy = list;  // GCC 12: a member returned from a coroutine is not copied safely
    co_return copy;
  }
  QCoro::Task<ApiResult<QList<ReminderModel>>> refresh() override {
    if (refreshAnswer) {
      ApiResult<QList<ReminderModel>> answer = *refreshAnswer;
      co_return answer;
    }
    QList<ReminderModel> copy = list;
    ApiResult<QList<ReminderModel>> result(Success<QList<ReminderModel>>{std::move(copy)});
    co_return result;
  }
  QCoro::Task<ApiResult<void>> save(ReminderDraft draft, std::optional<ReminderModel> editing) override {
    saves.append({draft, editing});
    ApiResult<void> result = answer();
    co_return result;
  }
  QCoro::Task<ApiResult<void>> remove(QString id) override {
    removed << id;
    ApiResult<void> result = answer();
    co_return result;
  }
  QCoro::Task<ApiResult<void>> setCompleted(ReminderModel reminder, bool done) override {
    completions.append({reminder.id, done});
    ApiResult<void> result = answer();
    co_return result;
  }

 private:
  ApiResult<void> answer() const { return writeAnswer ? *writeAnswer : ApiResult<void>(Success<std::monostate>{}); }
};

class RemindersScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setAppClock(&clock_);
    registerReminderServices(registry_, [this] { return useCases_; });
  }
  void TearDown() override {
    page_.reset();
    setAppClock(nullptr);
  }

  RemindersPage* open(bool openForm = false) {
    page_ = std::make_unique<RemindersPage>(openForm, registry_);
    page_->setLayoutDirection(Qt::RightToLeft);
    page_->resize(1200, 800);
    page_->show();
    testing::settleLayouts();
    return page_.get();
  }
  void loaded() {
    waitUntil([this] {
      return page_->holder() && std::holds_alternative<RecordsBoardLoaded<ReminderModel>>(page_->holder()->state());
    });
    testing::settleLayouts();
  }
  QString chip(const char* name) const {
    return page_->findChild<QAbstractButton*>(QStringLiteral("reminders-filter-") + QLatin1String(name))->text();
  }
  QStringList shownIds() const {
    QStringList ids;
    for (int row = 0; row < page_->model()->rowCount(); ++row)
      ids << page_->model()->index(row).data(RemindersListModel::ReminderIdRole).toString();
    return ids;
  }
  // Clicks the row's button whose key is given, where the model says it stands.
  void clickKey(const QString& key) {
    RemindersListModel* model = page_->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex index = model->index(row);
      const QStringList keys = index.data(RemindersListModel::ButtonKeysRole).toStringList();
      const qsizetype which = keys.indexOf(key);
      if (which < 0) continue;
      const QRect button = index.data(RemindersListModel::ButtonRectsRole).toList().at(which).toRect();
      const QRect item = page_->listView()->visualRect(index);
      QTest::mouseClick(page_->listView()->viewport(), Qt::LeftButton, {}, item.topLeft() + button.center());
      return;
    }
    ADD_FAILURE() << "no button " << key.toStdString();
  }
  QString note() const {
    // The latest note: earlier ones may still be on their way out.
    const auto notes = page_->window()->findChildren<QLabel*>(QString::fromLatin1(desktop_workspace::transientNoteObjectName));
    return notes.isEmpty() ? QString() : notes.last()->text();
  }
  QStringList panelTexts() const {
    QStringList texts;
    for (QLabel* label : page_->findChildren<QLabel*>())
      if (label->isVisibleTo(page_.get()) && !label->text().isEmpty()) texts << label->text();
    return texts;
  }

  FixedClock clock_{kNow};
  std::shared_ptr<StandInUseCases> useCases_ = std::make_shared<StandInUseCases>();
  di::Registry registry_;
  std::unique_ptr<RemindersPage> page_;
};

TEST_F(RemindersScreenTest, TheListShowsLoadFailureOrEmptinessInItsOwnPanel) {
  struct Case {
    bool failing;
    QString title;
    QString text;
  };
  for (const Case& c : QList<Case>{{true, "تعذّر تحميل التذكيرات", "الخادم مشغول"},
                                   {false, "لا توجد تذكيرات", "أضف تذكيراً بموعد يهمّك ليصلك تنبيه قبله."}}) {
    useCases_->refreshAnswer.reset();
    if (c.failing) useCases_->refreshAnswer = ResultFailure{makeFailure<ServerFailure>(QStringLiteral("الخادم مشغول"), 422)};
    open();
    waitUntil([this] { return page_->holder() && page_->holder()->state().index() != 0; });
    testing::settleLayouts();
    const QStringList texts = panelTexts();
    EXPECT_TRUE(texts.contains(c.title)) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(c.text)) << texts.join(" | ").toStdString();
    EXPECT_FALSE(page_->findChild<QAbstractButton*>(QStringLiteral("reminders-filter-all"))->isVisibleTo(page_.get()));
  }
}

TEST_F(RemindersScreenTest, ChipsCountEachKindAndRowsTakeTheirStateColour) {
  useCases_->list = {at("past", kNow.addSecs(-60)),
                     at("ahead", kNow.addDays(1)),
                     at("working", kNow.addDays(2), ReminderStatus::inProgress),
                     at("done", kNow.addDays(-2), ReminderStatus::completed),
                     at("marked-late-ahead", kNow.addDays(3), ReminderStatus::overdue),
                     at("due-now", kNow)};
  open();
  loaded();
  EXPECT_EQ(chip("all"), QStringLiteral("الكل (6)"));
  EXPECT_EQ(chip("upcoming"), QStringLiteral("القادمة (4)"));
  EXPECT_EQ(chip("overdue"), QStringLiteral("المتأخرة (1)"));
  EXPECT_EQ(page_->filter(), ReminderFilter::upcoming);
  EXPECT_EQ(shownIds(), (QStringList{"due-now", "ahead", "working", "marked-late-ahead"}));

  auto* allChip = page_->findChild<QAbstractButton*>(QStringLiteral("reminders-filter-all"));
  QTest::mouseClick(allChip, Qt::LeftButton);
  const QHash<QString, QRgb> colours{{"past", 0xFFC0392B},  {"ahead", 0xFFA77D3B},  {"working", 0xFF344D70},
                                     {"done", 0xFF344D70},  {"marked-late-ahead", 0xFFA77D3B}, {"due-now", 0xFFA77D3B}};
  ASSERT_EQ(page_->model()->rowCount(), 6);
  for (int row = 0; row < 6; ++row) {
    const QModelIndex index = page_->model()->index(row);
    const QString id = index.data(RemindersListModel::ReminderIdRole).toString();
    EXPECT_EQ(index.data(RemindersListModel::RowColorRole).value<QColor>().rgba(), colours.value(id)) << id.toStdString();
  }
  const QModelIndex first = page_->model()->index(0);
  EXPECT_EQ(first.data(RemindersListModel::DeadlineTextRole).toString(), QStringLiteral("14/12/2026 11:59"));
  EXPECT_EQ(first.data(RemindersListModel::StatusLabelRole).toString(), QStringLiteral("معلق"));

  // An empty kind shows its own panel.
  useCases_->list = {at("ahead", kNow.addDays(1))};
  page_->reload();
  waitUntil([this] { return chip("all") == QStringLiteral("الكل (1)"); });
  QTest::mouseClick(page_->findChild<QAbstractButton*>(QStringLiteral("reminders-filter-overdue")), Qt::LeftButton);
  testing::settleLayouts();
  EXPECT_TRUE(panelTexts().contains(QStringLiteral("لا تذكيرات متأخرة")));
  EXPECT_TRUE(panelTexts().contains(QStringLiteral("غيّر التبويب أو أضف تذكيراً جديداً.")));
}

TEST_F(RemindersScreenTest, CompletingAndReopeningThroughTheRowButtonsReportAndReload) {
  useCases_->list = {at("r1", kNow.addDays(1)), at("r2", kNow.addDays(1), ReminderStatus::completed)};
  open();
  loaded();
  const int readsBefore = useCases_->localReads;
  clickKey(QStringLiteral("reminder-complete-r1"));
  waitUntil([this] { return !note().isEmpty(); });
  EXPECT_EQ(useCases_->completions, (QList<std::pair<QString, bool>>{{"r1", true}}));
  EXPECT_EQ(note(), QStringLiteral("تم إكمال التذكير"));
  waitUntil([&] { return useCases_->localReads > readsBefore; });

  page_->setFilter(ReminderFilter::all);
  clickKey(QStringLiteral("reminder-reopen-r2"));
  waitUntil([this] { return useCases_->completions.size() == 2; });
  EXPECT_EQ(useCases_->completions.last(), (std::pair<QString, bool>{"r2", false}));
  waitUntil([this] { return note() == QStringLiteral("رجع التذكير معلّقاً"); });

  useCases_->writeAnswer = refused(QStringLiteral("رفض الخادم"));
  clickKey(QStringLiteral("reminder-complete-r1"));
  waitUntil([this] { return note() == QStringLiteral("رفض الخادم"); });
}

TEST_F(RemindersScreenTest, DeletingAsksFirstAndCancellingSendsNothing) {
  useCases_->list = {at("r1", kNow.addDays(1))};
  open();
  loaded();
  clickKey(QStringLiteral("reminder-delete-r1"));
  ASSERT_TRUE(page_->deleteDialog());
  EXPECT_TRUE(page_->deleteDialog()->isVisible());
  EXPECT_TRUE(page_->deleteDialog()->isModal());
  QTest::keyClick(page_->deleteDialog(), Qt::Key_Escape);
  waitUntil([this] { return !page_->deleteDialog(); });
  QTest::qWait(20);
  EXPECT_TRUE(useCases_->removed.isEmpty());

  clickKey(QStringLiteral("reminder-delete-r1"));
  ASSERT_TRUE(page_->deleteDialog());
  QTest::mouseClick(page_->deleteDialog()->findChild<QPushButton*>(QStringLiteral("reminder-delete-confirm")), Qt::LeftButton);
  waitUntil([this] { return note() == QStringLiteral("تم حذف التذكير"); });
  EXPECT_EQ(useCases_->removed, QStringList{"r1"});
}

TEST_F(RemindersScreenTest, TheAddFormSavesADateOnlyReminderAtNineAndReturnsToTheReloadedList) {
  open(true);
  ReminderFormPage* form = page_->formPage();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->objectName(), QStringLiteral("reminder-form-null"));
  EXPECT_FALSE(page_->holder()) << "the list holder waits until the list is first shown";
  auto* title = form->findChild<QWidget*>(QStringLiteral("reminder-field-title"))->findChild<QLineEdit*>();
  auto* date = form->findChild<EntryDateField*>(QStringLiteral("reminder-field-date"))->lineEdit();
  title->setFocus();
  testing::typeText(title, QStringLiteral("إيداع مذكرة"));
  date->setFocus();
  testing::typeText(date, QStringLiteral("2026-12-20"));
  useCases_->list = {at("new", QDateTime(QDate(2026, 12, 20), QTime(9, 0)))};
  QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("entry-form-save")), Qt::LeftButton);
  waitUntil([this] { return !page_->formPage(); });
  ASSERT_EQ(useCases_->saves.size(), 1);
  const ReminderDraft& draft = useCases_->saves[0].first;
  EXPECT_EQ(draft.title, QStringLiteral("إيداع مذكرة"));
  EXPECT_EQ(draft.deadline, QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
  EXPECT_EQ(draft.status, ReminderStatus::pending);
  EXPECT_FALSE(useCases_->saves[0].second);
  loaded();
  EXPECT_EQ(shownIds(), QStringList{"new"});
}

TEST_F(RemindersScreenTest, AFailedEditKeepsTheFormWithItsValuesAndTheMessage) {
  ReminderModel edited = at("e1", QDateTime(QDate(2026, 12, 18), QTime(14, 5)), ReminderStatus::inProgress);
  useCases_->list = {edited};
  open();
  loaded();
  page_->openForm(edited);
  ReminderFormPage* form = page_->formPage();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->objectName(), QStringLiteral("reminder-form-e1"));
  auto* date = form->findChild<EntryDateField*>(QStringLiteral("reminder-field-date"))->lineEdit();
  auto* time = form->findChild<EntryTimeField*>(QStringLiteral("reminder-field-time"))->lineEdit();
  EXPECT_EQ(date->text(), QStringLiteral("2026-12-18"));
  EXPECT_EQ(time->text(), QStringLiteral("14:05"));
  useCases_->writeAnswer = refused(QStringLiteral("العنوان مكرر"));
  QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("entry-form-save")), Qt::LeftButton);
  waitUntil([&] { return form->error().has_value(); });
  testing::settleLayouts();
  EXPECT_EQ(page_->formPage(), form);
  EXPECT_FALSE(form->saving());
  EXPECT_EQ(*form->error(), QStringLiteral("العنوان مكرر"));
  QStringList texts;
  for (QLabel* label : form->findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("تعذّر الحفظ")));
  EXPECT_EQ(useCases_->saves[0].first.status, ReminderStatus::inProgress);
  EXPECT_EQ(useCases_->saves[0].first.deadline, QDateTime(QDate(2026, 12, 18), QTime(14, 5)));
  EXPECT_EQ(form->findChild<EntryDateField*>(QStringLiteral("reminder-field-date"))->lineEdit()->text(),
            QStringLiteral("2026-12-18"));
}

// Every field of the form, its time field too, wears its icon at the start of its row (the
// right, right to left), as every other form of the application does.
TEST_F(RemindersScreenTest, EveryFieldOfTheFormWearsItsIconAtTheStart) {
  open(true);
  desktop_workspace::applyTheme(page_.get(), desktop_workspace::workspaceTheme());
  page_->resize(1280, 800);
  testing::settleLayouts();
  ReminderFormPage* form = page_->formPage();
  ASSERT_TRUE(form);
  const QList<desktop_workspace::DecoratedField*> fields = form->findChildren<desktop_workspace::DecoratedField*>();
  ASSERT_FALSE(fields.isEmpty());
  ASSERT_TRUE(form->findChild<EntryTimeField*>(QStringLiteral("reminder-field-time")));
  for (desktop_workspace::DecoratedField* field : fields) {
    SCOPED_TRACE(field->caption()->text().toStdString());
    auto* icon = field->findChild<QLabel*>(QStringLiteral("entry-field-icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisibleTo(field));
    const QWidget* input = field->input();
    EXPECT_GE(icon->x(), input->x() + input->width()) << "at the start, before the input";
  }
  testing::saveSnapshot(page_.get(), QStringLiteral("reminder_form"));
}

TEST_F(RemindersScreenTest, TheRegisteredListHolderReloadsOnlyWhenEverythingIsRefreshed) {
  std::unique_ptr<RemindersHolder> holder = registry_.create<RemindersHolder>();
  testing::runSync(holder->load());
  EXPECT_EQ(useCases_->localReads, 1);
  RefreshService::instance().notify(RefreshType::agenda);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(useCases_->localReads, 1);
  RefreshService::instance().notify(RefreshType::all);
  waitUntil([this] { return useCases_->localReads == 2; });
  holder->close();
}

TEST(ReminderFormRules, TheDeadlineDefaultsToNineOClockWhenTheHourIsMissingOrUnreadable) {
  const QDate day(2026, 12, 20);
  struct Case {
    const char* time;
    QTime expected;
  };
  for (const Case& c : QList<Case>{{"", QTime(9, 0)}, {"14:30", QTime(14, 30)}, {"x:15", QTime(9, 15)},
                                   {"10", QTime(9, 0)}, {"1:2:3", QTime(9, 0)}, {"25:00", QTime(9, 0)}}) {
    EXPECT_EQ(ReminderFormPage::deadlineOf(QStringLiteral("2026-12-20"), QString::fromLatin1(c.time)),
              QDateTime(day, c.expected))
        << c.time;
  }
  EXPECT_FALSE(ReminderFormPage::deadlineOf(QStringLiteral("not a date"), QStringLiteral("10:00")));
}

}  // namespace
}  // namespace corvel
