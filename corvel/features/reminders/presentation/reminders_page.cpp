/*
 * Shows the reminders list with its filter chips and swaps in the form for adding or editing. A
 * holder owns the loading state; its stateChanged signal leads to render, which picks the loading,
 * message or list view and refills the model. Row clicks come from the delegate through rowButton
 * and become a completion, a form or a delete dialog. Writes run as detached coroutines whose
 * callback shows a note and reloads. Opened directly on the form, the page creates the holder when
 * that form closes.
 */
#include "corvel/features/reminders/presentation/reminders_page.h"

#include <QButtonGroup>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <chrono>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/utils/clock.h"
#include "corvel/features/reminders/domain/reminders_usecases.h"
#include "corvel/features/reminders/presentation/reminder_form_page.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/icons/icons.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/screen_catalog/catalog_frame.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

constexpr auto kNoteTime = std::chrono::seconds(3);

// Without a catalogue entry for the id the body itself is returned, so callers must keep and
// remove the returned widget rather than assume a frame around it.
QWidget* inFrame(const QString& screenId, QWidget* body) {
  const dw::ScreenSpec* screen = dw::screenById(screenId);
  return screen ? static_cast<QWidget*>(new dw::CatalogFrame(*screen, body)) : body;
}

// The filter chips: the chosen kind filled, the others outlined.
const QString kChipStyle = QStringLiteral(
    "QPushButton { background: transparent; color: #344D70; border: 1px solid #C9D1DC; border-radius: 16px;"
    " padding: 5px 16px; min-height: 22px; }"
    "QPushButton:checked { background: #344D70; color: white; border-color: #344D70; }");

// Falls back from the user message to the failure's own message, and to an empty text when there
// is no failure object.
QString failureText(const FailureRef& failure) {
  return userMessageFor(failure).value_or(failure ? failure->message() : QString());
}

// Hides the children at once and deletes them from the event loop, so a panel whose own handler
// led here is not destroyed under it. Deeper widgets go with their parents.
void clearHost(QWidget* host) {
  for (QWidget* child : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    child->hide();
    child->deleteLater();
  }
}

// Owns its arguments by value for the length of the await and calls onResult only while the page
// still exists. The callbacks rely on that check and use their page pointer without testing it.
QCoro::Task<void> completeTask(QPointer<RemindersPage> page, std::shared_ptr<RemindersUseCases> useCases,
                               ReminderModel reminder, bool done, std::function<void(const ApiResult<void>&)> onResult) {
  const OwnerGuard owner(page.data());
  QCoro::Task<ApiResult<void>> call = useCases->setCompleted(std::move(reminder), done);
  const ApiResult<void> result = co_await std::move(call);
  if (!owner) co_return;
  onResult(result);
}

QCoro::Task<void> deleteTask(QPointer<RemindersPage> page, std::shared_ptr<RemindersUseCases> useCases, QString id,
                             std::function<void(const ApiResult<void>&)> onResult) {
  const OwnerGuard owner(page.data());
  QCoro::Task<ApiResult<void>> call = useCases->remove(std::move(id));
  const ApiResult<void> result = co_await std::move(call);
  if (!owner) co_return;
  onResult(result);
}

}  // namespace

// Uses the shared registry; the other constructor accepts any registry, and both the use cases and
// the holder come from the one given.
RemindersPage::RemindersPage(bool openForm, QWidget* parent) : RemindersPage(openForm, di::Registry::instance(), parent) {}

RemindersPage::RemindersPage(bool openForm, di::Registry& registry, QWidget* parent)
    : QWidget(parent), registry_(registry), useCases_(registry.get<RemindersUseCases>()) {
  setObjectName(QStringLiteral("reminders-page"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pages_ = new QStackedWidget(this);
  outer->addWidget(pages_);

  auto* card = new QWidget();
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  auto* header = new QHBoxLayout();
  auto* heading = desktop_workspace::plainTextLabel(QStringLiteral("التذكيرات الشخصية"));
  heading->setObjectName(QStringLiteral("reminders-heading"));
  QFont headingFont = heading->font();
  headingFont.setBold(true);
  headingFont.setPixelSize(20);
  heading->setFont(headingFont);
  auto* add = new QPushButton(dw::namedIcon(QStringLiteral("add")), QStringLiteral("إضافة تذكير"));
  add->setObjectName(QStringLiteral("reminders-add"));
  connect(add, &QPushButton::clicked, this, [this] { this->openForm(std::nullopt); });
  header->addWidget(heading);
  header->addStretch(1);
  header->addWidget(add);
  column->addLayout(header);

  // render selects these views by number, so the order of the addWidget calls is fixed: 0 is
  // loading, 1 the message panel, 2 the loaded list.
  states_ = new QStackedWidget();
  auto* loading = new QWidget();
  auto* loadingColumn = new QVBoxLayout(loading);
  loadingColumn->addStretch(1);
  auto* spinner = new dw::Spinner(QColor::fromRgba(dw::tokens::navy), 32);
  spinner->setObjectName(QStringLiteral("reminders-loading"));
  loadingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
  loadingColumn->addStretch(1);
  states_->addWidget(loading);

  panelHost_ = new QWidget();
  panelHost_->setObjectName(QStringLiteral("reminders-state"));
  // showPanel adds its panel to the host's layout, so the host needs one from the start; the same
  // goes for filteredPanelHost_ below.
  new QVBoxLayout(panelHost_);
  states_->addWidget(panelHost_);

  auto* loaded = new QWidget();
  auto* loadedColumn = new QVBoxLayout(loaded);
  loadedColumn->setContentsMargins(0, 0, 0, 0);
  chipsRow_ = new QWidget();
  auto* chipsLine = new QHBoxLayout(chipsRow_);
  chipsLine->setContentsMargins(0, 0, 0, 0);
  chips_ = new QButtonGroup(this);
  chips_->setExclusive(true);
  for (const ReminderFilter kind : kReminderFilters) {
    auto* chip = new QPushButton();
    chip->setObjectName(QStringLiteral("reminders-filter-") + reminderFilterName(kind));
    chip->setCheckable(true);
    chip->setStyleSheet(kChipStyle);
    // The button id is the filter's enum value. render finds the chip by it, and the click handler
    // casts it back.
    chips_->addButton(chip, int(kind));
    chipsLine->addWidget(chip);
  }
  chipsLine->addStretch(1);
  // idClicked answers clicks but not setChecked, so render can update the chips without calling
  // itself again.
  connect(chips_, &QButtonGroup::idClicked, this, [this](int id) { setFilter(ReminderFilter(id)); });
  loadedColumn->addWidget(chipsRow_);

  // Also selected by number in render: 0 is the panel for an empty filter, 1 the list.
  listOrEmpty_ = new QStackedWidget();
  filteredPanelHost_ = new QWidget();
  filteredPanelHost_->setObjectName(QStringLiteral("reminders-filtered-state"));
  new QVBoxLayout(filteredPanelHost_);
  listOrEmpty_->addWidget(filteredPanelHost_);
  list_ = new QListView();
  list_->setObjectName(QStringLiteral("reminders-list"));
  // Holds because sizeHint gives every row the same size; rows of differing height would need this
  // switched off.
  list_->setUniformItemSizes(true);
  list_->setMouseTracking(true);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Room for four rows, 4 * 76 = 304 pixels.
  list_->setMinimumHeight(kReminderRowHeight * 4);
  model_ = new RemindersListModel(this);
  model_->setLayoutDirection(layoutDirection());
  delegate_ = new ReminderRowDelegate(this);
  list_->setModel(model_);
  list_->setItemDelegate(delegate_);
  connect(delegate_, &ReminderRowDelegate::buttonPressed, this,
          [this](int row, ReminderRowButton button) { rowButton(row, button); });
  listOrEmpty_->addWidget(list_);
  loadedColumn->addWidget(listOrEmpty_, 1);
  states_->addWidget(loaded);
  column->addWidget(states_, 1);

  auto* body = new QWidget();
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(0, 0, 0, 0);
  bodyColumn->addWidget(new dw::Surface(card), 1);
  // The list card takes the window's height; its rows scroll inside it.
  body->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  listFrame_ = inFrame(QStringLiteral("reminders"), body);
  pages_->addWidget(listFrame_);

  // With the form open first no holder is created, so nothing is loaded until closeForm calls
  // ensureHolder.
  if (openForm) {
    this->openForm(std::nullopt);
  } else {
    ensureHolder();
  }
}

ReminderFormPage* RemindersPage::formPage() const { return form_.data(); }

QDialog* RemindersPage::deleteDialog() const { return dialog_.data(); }

// The holder is missing when the page opened on the form and was destroyed before the form closed.
RemindersPage::~RemindersPage() {
  if (holder_) holder_->close();
}

// Runs its body once per page. The signal is connected before load starts, so no state change from
// the load is missed, and the render in between shows the holder's initial state.
void RemindersPage::ensureHolder() {
  if (holder_) return;
  holder_ = registry_.create<RemindersHolder>();
  connect(holder_.get(), &StateHolder::stateChanged, this, [this] { render(); });
  render();
  async::runDetached(holder_->load());
}

// Does nothing before the holder exists; its creation brings a load of its own.
void RemindersPage::reload() {
  if (holder_) async::runDetached(holder_->load());
}

// Filters again the records the holder already has, without loading. Chosen before they arrive,
// the filter is remembered and applied by the render that shows them.
void RemindersPage::setFilter(ReminderFilter filter) {
  filter_ = filter;
  render();
}

// The viewport's width is used because it leaves out the scroll bar, as the painted rows do.
// Direction goes first, since setRowWidth announces rectangles that depend on it.
void RemindersPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  model_->setLayoutDirection(list_->layoutDirection());
  model_->setRowWidth(list_->viewport()->width());
}

// Replaces whatever the host showed before. The new panel is returned so the caller can adjust it,
// as the error case does with setRefused.
dw::StatePanel* RemindersPage::showPanel(QWidget* host, const QString& title, const QString& text, bool failure) {
  clearHost(host);
  auto* panel = new dw::StatePanel(title, text, {}, failure ? dw::icons::cloudOff : dw::icons::alarm);
  panel->setObjectName(QStringLiteral("reminders-panel"));
  host->layout()->addWidget(panel);
  return panel;
}

// Rebuilds what is visible from the holder's state and filter_, and may be called at any time. The
// early returns leave the list's model untouched, so hidden rows can be older than the state.
void RemindersPage::render() {
  if (!holder_) return;
  const auto& state = holder_->state();
  if (std::holds_alternative<RecordsBoardLoading>(state)) {
    states_->setCurrentIndex(0);
    return;
  }
  if (const auto* error = std::get_if<RecordsBoardError>(&state)) {
    showPanel(panelHost_, QStringLiteral("تعذّر تحميل التذكيرات"), error->message, true)->setRefused(error->refused);
    states_->setCurrentIndex(1);
    return;
  }
  // A reference into the holder's state, used within this call and not kept.
  const QList<ReminderModel>& all = std::get<RecordsBoardLoaded<ReminderModel>>(state).records;
  // With no reminders at all the whole loaded view is replaced, chips included; an empty filter
  // result further down keeps the chips so the user can switch.
  if (all.isEmpty()) {
    showPanel(panelHost_, QStringLiteral("لا توجد تذكيرات"), QStringLiteral("أضف تذكيراً بموعد يهمّك ليصلك تنبيه قبله."),
              false);
    states_->setCurrentIndex(1);
    return;
  }
  // One reading of the clock for the counts, the list and its colours.
  const QDateTime now = appClock().now();
  // Each chip counts by running its own filter. At 12:00, with open reminders due at 11:00 and
  // 15:00 and a completed one from 10:00, the chips read 3, 1 and 1: the completed one counts
  // under all alone, so the last two need not add up to the first.
  for (const ReminderFilter kind : kReminderFilters) {
    QAbstractButton* chip = chips_->button(int(kind));
    const qsizetype count = reminder_filter::remindersFor(kind, all, now).size();
    chip->setText(QStringLiteral("%1 (%2)").arg(reminderFilterLabel(kind)).arg(count));
    chip->setChecked(kind == filter_);
  }
  QList<ReminderModel> shown = reminder_filter::remindersFor(filter_, all, now);
  if (shown.isEmpty()) {
    const QString title = filter_ == ReminderFilter::overdue    ? QStringLiteral("لا تذكيرات متأخرة")
                          : filter_ == ReminderFilter::upcoming ? QStringLiteral("لا تذكيرات قادمة")
                                                                : QStringLiteral("لا توجد تذكيرات");
    showPanel(filteredPanelHost_, title, QStringLiteral("غيّر التبويب أو أضف تذكيراً جديداً."), false);
    listOrEmpty_->setCurrentIndex(0);
  } else {
    listOrEmpty_->setCurrentIndex(1);
  }
  // Direction and width go in before the rows, so the reset that follows already yields matching
  // button rectangles.
  model_->setLayoutDirection(list_->layoutDirection());
  model_->setRowWidth(list_->viewport()->width());
  // Moves the list away, so shown must not be read after this; now is the instant the counts were
  // made with.
  model_->setRows(std::move(shown), now);
  states_->setCurrentIndex(2);
}

// One form at a time: while one is open, further requests are ignored, and what is being typed is
// kept.
void RemindersPage::openForm(std::optional<ReminderModel> editing) {
  if (form_) return;
  const QPointer<RemindersPage> self(this);
  form_ = new ReminderFormPage(
      std::move(editing),
      [self](bool saved) {
        // Deferred: the form calls this from its own handlers and goes away with its frame.
        QMetaObject::invokeMethod(
            self.data(), [self, saved] { if (self) self->closeForm(saved); }, Qt::QueuedConnection);
      },
      useCases_);
  formFrame_ = inFrame(QStringLiteral("reminderEdit"), form_);
  // The stack takes ownership of the frame, but closeForm must still delete it, because removing a
  // widget from a stack does not.
  pages_->addWidget(formFrame_);
  pages_->setCurrentWidget(formFrame_);
}

// Takes the form down and returns to the list. A page that began on the form gets its holder here,
// whose first load already includes a new save; otherwise the list is reloaded after a save and
// left as it is when the user just went back.
void RemindersPage::closeForm(bool saved) {
  if (formFrame_) {
    pages_->removeWidget(formFrame_);
    formFrame_->deleteLater();
    formFrame_ = nullptr;
  }
  // The form is deleted later from the event loop, so the pointer is cleared by hand; until then
  // openForm would take the old form for an open one and return.
  form_.clear();
  pages_->setCurrentWidget(listFrame_);
  if (!holder_) {
    ensureHolder();
  } else if (saved) {
    reload();
  }
}

void RemindersPage::rowButton(int row, ReminderRowButton button) {
  if (row < 0 || row >= model_->rowCount()) return;
  // A copy, because a later render replaces the model's rows, while the form and the completion
  // call go on using this reminder.
  const ReminderModel reminder = model_->reminderAt(row);
  switch (button) {
    case ReminderRowButton::primary:
      // The first button toggles: a completed reminder is reopened, and one in any other status is
      // completed.
      setCompleted(reminder, reminder.status != ReminderStatus::completed);
      break;
    case ReminderRowButton::edit:
      openForm(reminder);
      break;
    case ReminderRowButton::remove:
      confirmDelete(reminder.id);
      break;
  }
}

// Reloads after a failure as well as a success, so the list is read anew and does not rest on the
// outcome of this call.
void RemindersPage::setCompleted(const ReminderModel& reminder, bool done) {
  const QPointer<RemindersPage> self(this);
  std::function<void(const ApiResult<void>&)> onResult = [self, done](const ApiResult<void>& result) {
    if (result.isSuccess()) {
      dw::showTransientNote(self.data(), done ? QStringLiteral("تم إكمال التذكير") : QStringLiteral("رجع التذكير معلّقاً"),
                            kNoteTime);
    } else {
      dw::showTransientError(self.data(), failureText(result.failure()), kNoteTime);
    }
    self->reload();
  };
  async::runDetached(completeTask(self, useCases_, reminder, done, std::move(onResult)));
}

void RemindersPage::confirmDelete(const QString& id) {
  // A second request while the dialog exists is ignored, so there is one question at a time.
  if (dialog_) return;
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("reminder-delete-dialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("حذف التذكير"));
  dialog->setLayoutDirection(Qt::RightToLeft);
  auto* column = new QVBoxLayout(dialog);
  auto* title = desktop_workspace::plainTextLabel(QStringLiteral("حذف التذكير"));
  QFont titleFont = title->font();
  titleFont.setBold(true);
  title->setFont(titleFont);
  auto* text = desktop_workspace::plainTextLabel(QStringLiteral("هل أنت متأكد من حذف هذا التذكير؟ لا يمكن التراجع عن هذا الإجراء."));
  text->setWordWrap(true);
  column->addWidget(title);
  column->addWidget(text);
  auto* buttons = new QHBoxLayout();
  auto* cancel = new QPushButton(QStringLiteral("إلغاء"));
  cancel->setObjectName(QStringLiteral("reminder-delete-cancel"));
  auto* confirm = new QPushButton(QStringLiteral("حذف"));
  confirm->setObjectName(QStringLiteral("reminder-delete-confirm"));
  confirm->setStyleSheet(QStringLiteral("QPushButton { background: #C63333; color: white; border-radius: 8px; padding: 6px 18px; }"));
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(confirm);
  column->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
  const QPointer<RemindersPage> self(this);
  // Runs on the confirm button alone; cancelling or closing the dialog ends in reject. The id is
  // captured by value, as the parameter is a reference that is gone by the time the user answers.
  connect(dialog, &QDialog::accepted, this, [self, id] {
    if (self) self->deleteReminder(id);
  });
  dialog_ = dialog;
  // open() returns at once and the dialog answers through its signals, so no nested event loop
  // runs here.
  dialog->open();
}

void RemindersPage::deleteReminder(const QString& id) {
  const QPointer<RemindersPage> self(this);
  std::function<void(const ApiResult<void>&)> onResult = [self](const ApiResult<void>& result) {
    if (result.isSuccess()) {
      dw::showTransientNote(self.data(), QStringLiteral("تم حذف التذكير"), kNoteTime);
    } else {
      dw::showTransientError(self.data(), failureText(result.failure()), kNoteTime);
    }
    self->reload();
  };
  // deleteTask takes the id by value, so its frame has a copy after the dialog and its captured id
  // are deleted.
  async::runDetached(deleteTask(self, useCases_, id, std::move(onResult)));
}

}  // namespace corvel
