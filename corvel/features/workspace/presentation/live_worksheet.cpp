/*
 * Shows one day's worksheet and swaps a single content widget between spinner, error panel, empty
 * panel and cards. reload() starts a detached coroutine that reads a cached-first stream and calls
 * showDay() for each snapshot. Every reload takes a new generation number, and a stream whose
 * number is no longer current stops without touching the page. A click on a card is turned into a
 * route and handed to the navigate callback.
 */
#include "corvel/features/workspace/presentation/live_worksheet.h"

#include <QCoro/QCoroAsyncGenerator>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/network/cached_first.h"
#include "corvel/features/workspace/domain/worksheet_use_cases.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/worksheet_day_cards/worksheet_day_cards.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

const QDate kFirstPickable(2000, 1, 1);
const QDate kLastPickable(2100, 1, 1);

// The shared pointer is taken by value so that the use cases live in this coroutine's frame until
// the day has arrived.
QCoro::Task<dw::DaySnapshot> viewedDay(std::shared_ptr<const WorksheetUseCases> useCases, QDate date, ApiMode mode) {
  WorksheetDay day = co_await unwrapResult(useCases->day(date, false, mode));
  co_return std::move(day.snapshot);
}

}  // namespace

// An empty case id counts as none. With case 42 and entry 7, a session gives
// "cases#42@tab:sessions@item:7" and an administrative task "cases#42@tab:tasks"; without a case
// the task gives "tasks#7" and the session nothing.
std::optional<QString> worksheetCardTarget(const dw::AgendaEntry& entry) {
  const QString caseId = entry.caseId.value_or(QString());
  const bool inCase = !caseId.isEmpty();
  switch (entry.kind) {
    case dw::TaskKind::session:
      if (inCase) return QStringLiteral("cases#") + caseId + QStringLiteral("@tab:sessions@item:") + entry.id;
      return std::nullopt;
    case dw::TaskKind::expertSession:
      if (inCase) return QStringLiteral("cases#") + caseId + QStringLiteral("@tab:expert@item:") + entry.id;
      return std::nullopt;
    case dw::TaskKind::administrative:
      return inCase ? QStringLiteral("cases#") + caseId + QStringLiteral("@tab:tasks") : QStringLiteral("tasks#") + entry.id;
    case dw::TaskKind::report:
      return inCase ? QStringLiteral("cases#") + caseId + QStringLiteral("@tab:reports")
                    : QStringLiteral("reports#") + entry.id;
    case dw::TaskKind::reminder:
      return std::nullopt;
  }
  return std::nullopt;
}

LiveWorksheet::LiveWorksheet(bool embedded, QDate date, Navigate navigate, QWidget* parent)
    : LiveWorksheet(embedded, date, std::move(navigate), di::Registry::instance().get<WorksheetUseCases>(), parent) {}

LiveWorksheet::LiveWorksheet(bool embedded, QDate date, Navigate navigate,
                             std::shared_ptr<const WorksheetUseCases> useCases, QWidget* parent)
    : QWidget(parent), embedded_(embedded), date_(date), navigate_(std::move(navigate)), useCases_(std::move(useCases)) {
  setObjectName(embedded_ ? QStringLiteral("live-worksheet-embedded") : QStringLiteral("live-worksheet"));

  auto* toolbar = new QWidget;
  auto* row = new QHBoxLayout(toolbar);
  row->setContentsMargins(0, 0, 0, 0);
  dateButton_ = new QPushButton(dw::iconOf(dw::icons::today, palette().color(QPalette::ButtonText), 18), QString());
  dateButton_->setObjectName(QStringLiteral("worksheet-date"));
  dateButton_->setProperty("variant", QStringLiteral("outlined"));
  connect(dateButton_, &QPushButton::clicked, this, &LiveWorksheet::chooseDate);
  refreshButton_ = new QToolButton;
  refreshButton_->setObjectName(QStringLiteral("worksheet-refresh"));
  refreshButton_->setIcon(dw::iconOf(dw::icons::refresh, palette().color(QPalette::ButtonText), 20));
  refreshButton_->setToolTip(QStringLiteral("تحديث"));
  refreshButton_->setAutoRaise(true);
  connect(refreshButton_, &QToolButton::clicked, this, &LiveWorksheet::reload);
  row->addWidget(dateButton_);
  row->addWidget(refreshButton_);
  row->addStretch(1);

  auto* dataHolder = new QWidget;
  // This inner column holds only the replaceable content, so a swap leaves the toolbar and header
  // in place.
  dataColumn_ = new QVBoxLayout(dataHolder);
  dataColumn_->setContentsMargins(0, 0, 0, 0);

  auto* column = new QVBoxLayout;
  column->setSpacing(16);
  if (!embedded_) {
    column->addWidget(new dw::PageHero(QStringLiteral("ورقة الشغل"),
                                       QStringLiteral("أعمال اليوم المكلّفة: المكلّف بكل عمل والمطلوب منه"),
                                       QStringLiteral("تنظيم أعمال المكتب")));
  }
  column->addWidget(toolbar);
  column->addWidget(dataHolder);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // Parts keep their own height; the column stretches them to its width only.
  column->addStretch(1);
  // Embedded, the column goes straight into the widget, with no scroll area and no header of its
  // own.
  if (embedded_) {
    column->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(column);
  } else {
    // The header, the toolbar and the day scroll together, as one list.
    auto* page = new QWidget;
    page->setLayout(column);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("live-worksheet-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page already has its layout at this point; QScrollArea needs that before setWidget, or
    // the contents may not show.
    scroll->setWidget(page);
    outer->addWidget(scroll);
  }
  // Comes last because it writes to dateButton_ and puts the spinner into dataColumn_, which both
  // have to exist.
  reload();
}

void LiveWorksheet::reload() {
  // If the stream of generation 1 is still running when the user picks another day, this makes the
  // current number 2. The older stream then fails wants(1) at its next step and ends.
  const quint64 generation = ++generation_;
  dateButton_->setText(dw::dateKey(date_));
  settled_ = false;
  showLoading();
  async::runDetached(follow(QPointer<LiveWorksheet>(this), useCases_, date_, generation));
}

// Static, with everything it needs passed as copies, because the detached coroutine can outlive
// the widget. The widget is reached only through self, and only after the guard has been asked.
QCoro::Task<void> LiveWorksheet::follow(QPointer<LiveWorksheet> self, std::shared_ptr<const WorksheetUseCases> useCases,
                                        QDate date, quint64 generation) {
  const OwnerGuard owner(self.data());
  // Captures by value, since the stream may call the loader again after a suspension, once for
  // each mode it wants.
  auto loader = [useCases, date](ApiMode mode) { return viewedDay(useCases, date, mode); };
  bool failed = false;
  try {
    auto stream = cachedFirst(std::move(loader));
    auto it = co_await stream.begin();
    while (it != stream.end()) {
      // Asked after every suspension and before self is used: the page may have been closed, or a
      // newer reload started, while the stream was waiting.
      if (!owner || !self->wants(generation)) co_return;
      self->showDay(*it);
      co_await ++it;
    }
  } catch (...) {
    // Only noted here, so that a failure passes the same owner and generation test as a normal
    // end. For the current generation it replaces whatever is shown, including a day delivered
    // earlier.
    failed = true;
  }
  if (!owner || !self->wants(generation)) co_return;
  if (failed) self->showError();
  // Set after an error too: settled means that nothing more will come, not that the day was
  // loaded. A superseded stream returns earlier and leaves the flag to its successor.
  self->settled_ = true;
}

void LiveWorksheet::chooseDate() {
  QPointer<LiveWorksheet> self(this);
  // The picker answers through a callback, so the page is held by a QPointer. A cancelled choice
  // arrives as no value and leaves both the date and the running stream alone.
  dw::dateDialogs().pickDate(dateButton_, kFirstPickable, date_, kLastPickable, [self](std::optional<QDate> day) {
    // A page closed while the picker was open takes nothing.
    if (!self || !day || !day->isValid()) return;
    self->date_ = *day;
    self->reload();
  });
}

// Takes over content: adding it to the column gives it a parent, which then owns it. Callers pass
// a fresh widget each time.
void LiveWorksheet::replaceData(QWidget* content, Shown shown) {
  if (data_) {
    dataColumn_->removeWidget(data_);
    // Deferred deletion keeps the old widget valid until control is back in the event loop, in
    // case the swap began in one of its own handlers. Hiding it stops it from being drawn beside
    // the new content until then.
    data_->deleteLater();
    data_->hide();
  }
  // The old cards go away with data_, so the pointer is cleared for every kind of content.
  cards_ = nullptr;
  data_ = content;
  shown_ = shown;
  dataColumn_->addWidget(content);
}

void LiveWorksheet::showLoading() {
  auto* holder = new QWidget;
  auto* centre = new QHBoxLayout(holder);
  centre->setContentsMargins(0, 32, 0, 32);
  auto* spinner = new dw::Spinner;
  spinner->setObjectName(QStringLiteral("worksheet-loading"));
  centre->addStretch(1);
  centre->addWidget(spinner);
  centre->addStretch(1);
  replaceData(holder, Shown::loading);
}

void LiveWorksheet::showError() {
  auto* panel = new dw::StatePanel(QStringLiteral("تعذّر تحميل ورقة الشغل"),
                                   QStringLiteral("تحقق من الاتصال والصلاحيات ثم أعد المحاولة."), {},
                                   dw::icons::cloudOff);
  replaceData(new dw::Surface(panel), Shown::error);
}

void LiveWorksheet::showDay(const dw::DaySnapshot& day) {
  // A day without entries is a successful answer and gets its own panel, apart from the error one.
  if (day.entries.empty()) {
    auto* panel = new dw::StatePanel(QStringLiteral("لا توجد أعمال في ورقة هذا اليوم"),
                                     QStringLiteral("اختر يوماً آخر، أو جهّز ورقة الشغل لهذا اليوم."), {},
                                     dw::icons::assignment);
    replaceData(new dw::Surface(panel), Shown::empty);
    return;
  }
  // The click callback is stored in the cards, so it checks that the page still exists before
  // calling open().
  QPointer<LiveWorksheet> self(this);
  auto* cards = new dw::WorksheetDayCards(day.entries, [self](const dw::AgendaEntry& entry) {
    if (self) self->open(entry);
  });
  replaceData(cards, Shown::cards);
  // Must follow replaceData(), which resets cards_ to null.
  cards_ = cards;
}

void LiveWorksheet::open(const dw::AgendaEntry& entry) {
  const std::optional<QString> target = worksheetCardTarget(entry);
  // A click does nothing when the entry has no target or when the page was built without a
  // navigate callback.
  if (target && navigate_) navigate_(*target);
}

}  // namespace corvel
